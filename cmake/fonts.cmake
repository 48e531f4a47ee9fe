# The two fonts of the pictures, taken from Debian packages when the build is
# configured and compiled in, so that no program needs them to run:
# Borland's 8 x 8 graphics font, which RIP terminals draw font 0 with, from
# Free Pascal's graph unit (package fp-units-gfx-3.2.2), and the Hershey
# stroke fonts (package hershey-fonts-data). RIP terminals draw "!" as the
# PC's own 8 x 8 font does, so that one glyph comes from the VGA BIOS of
# package seabios.
file(GLOB VESTREL_GRAPH_UNITS /usr/lib/*/fpc/3.2.2/units/*/graph/ptcgraph.o)
set(VESTREL_GRAPH_UNIT "${VESTREL_GRAPH_UNITS}" CACHE FILEPATH "Free Pascal's compiled graph unit")
set(VESTREL_VGA_BIOS /usr/share/seabios/vgabios-isavga.bin CACHE FILEPATH "A VGA BIOS image that holds the 8 x 8 PC font")
set(VESTREL_HERSHEY_DIR /usr/share/hershey-fonts CACHE PATH "The Hershey fonts in .jhf form")

# The 256 glyphs of 8 bytes (as hex) in file whose glyph 0 is blank, glyph 1
# the smiling face and glyph "A" is a_glyph.
function(vestrel_find_8x8_font file a_glyph out)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: run scripts/install-deps.sh")
  endif()
  file(READ ${file} bytes HEX)
  set(searched 0)
  while(TRUE)
    string(SUBSTRING "${bytes}" ${searched} -1 rest)
    string(FIND "${rest}" "00000000000000007e81a581bd99817e" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${file} holds no 8 x 8 font of the kind looked for")
    endif()
    math(EXPR start "${searched} + ${found}")
    math(EXPR a_at "${start} + 65 * 16")
    string(SUBSTRING "${bytes}" ${a_at} 16 a)
    math(EXPR odd "${start} % 2")
    if(a STREQUAL a_glyph AND odd EQUAL 0)
      string(SUBSTRING "${bytes}" ${start} 4096 glyphs)
      set(${out} "${glyphs}" PARENT_SCOPE)
      return()
    endif()
    math(EXPR searched "${start} + 2")
  endwhile()
endfunction()

# bitmap_sources: the 8 x 8 font's data, for the pictures library;
# stroke_sources: the Hershey fonts' data, for the viewer.
function(vestrel_fonts out_dir bitmap_sources stroke_sources)
  vestrel_find_8x8_font("${VESTREL_GRAPH_UNIT}" "386cc6c6fec6c600" graphics)
  vestrel_find_8x8_font("${VESTREL_VGA_BIOS}" "3078ccccfccccc00" pc)
  # "!" is glyph 33: hex characters 528 to 543.
  string(SUBSTRING "${graphics}" 0 528 before)
  string(SUBSTRING "${pc}" 528 16 bang)
  string(SUBSTRING "${graphics}" 544 -1 after)
  set(glyphs "${before}${bang}${after}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," glyphs "${glyphs}")
  set(content "// Made when the build is configured, from ${VESTREL_GRAPH_UNIT} and ${VESTREL_VGA_BIOS}.
#include \"common/bitmap_font.h\"
namespace vestrel {
const unsigned char kPcFont8x8[256 * 8] = {${glyphs}};
}  // namespace vestrel
")
  file(CONFIGURE OUTPUT ${out_dir}/common/bitmap_font_data.cc CONTENT "${content}" @ONLY)

  set(fonts "")
  foreach(name IN ITEMS rowmant futural gothiceng)
    set(path ${VESTREL_HERSHEY_DIR}/${name}.jhf)
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${path} is missing (install hershey-fonts-data)")
    endif()
    file(READ ${path} text)
    string(APPEND fonts "const char* const kHershey_${name} = R\"jhf(${text})jhf\";\n")
  endforeach()
  set(content "// Made when the build is configured, from ${VESTREL_HERSHEY_DIR}.
#include \"viewer/stroke_font.h\"
namespace vestrel {
${fonts}}  // namespace vestrel
")
  file(CONFIGURE OUTPUT ${out_dir}/viewer/stroke_font_data.cc CONTENT "${content}" @ONLY)
  set(${bitmap_sources} ${out_dir}/common/bitmap_font_data.cc PARENT_SCOPE)
  set(${stroke_sources} ${out_dir}/viewer/stroke_font_data.cc PARENT_SCOPE)
endfunction()
