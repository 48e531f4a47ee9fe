# cmake --install into a fresh prefix: every program in bin/, its manual page
# in share/man/man1/, and the README, docs, sample board and host recipes in
# share/doc/vestrel/.
# Run as: cmake -DBUILD_DIR=... -DPREFIX=... -DPROGRAMS=a;b -DEXE_SUFFIX= -P install_layout_test.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ended with ${status}")
endif()

set(expected
    share/doc/vestrel/README.md
    share/doc/vestrel/copyright
    share/doc/vestrel/changelog.gz
    share/doc/vestrel/docs/performance.md
    share/doc/vestrel/examples/board/vlcfg.001
    share/doc/vestrel/examples/board/DOORS/vestrel.dat
    share/doc/vestrel/examples/board/NODE1/DOOR.SYS
    share/doc/vestrel/examples/board/NODE1/DOOR32.SYS
    share/doc/vestrel/examples/hosts/README.md
    share/doc/vestrel/examples/hosts/enigma/doors.hjson)
foreach(program IN LISTS PROGRAMS)
  list(APPEND expected bin/${program}${EXE_SUFFIX} share/man/man1/${program}.1.gz)
endforeach()
set(missing)
foreach(file IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(FILTER installed EXCLUDE REGEX "^share/doc/vestrel/(docs|examples)/")
list(REMOVE_ITEM installed ${expected})
file(REMOVE_RECURSE ${PREFIX})
if(missing OR installed)
  message(FATAL_ERROR "not installed: ${missing}\nnot expected: ${installed}")
endif()
