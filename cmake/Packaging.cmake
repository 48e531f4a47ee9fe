# Packages of the installed tree with CPack: the generator and its fields
# for each platform, all in this one file.
set(CPACK_PACKAGE_NAME vestrel)
set(CPACK_PACKAGE_VENDOR "Vestrel maintainers")
set(CPACK_PACKAGE_CONTACT "Vestrel maintainers <maintainers@users.noreply.c-seed-a897beed.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "door menu manager for multi-node BBSes")
set(CPACK_PACKAGE_DESCRIPTION
    "Vestrel keeps a bulletin board's list of doors, with who used each door
last, how often and when, and turns it into the two menus the board shows
its callers: a RIPscrip menu with one mouse button per door and a text menu
in code page 437 line drawing with the board's own colour codes.
.
vestrel records a door's use and rebuilds a node's menus, run by the BBS;
vledit edits the door list; vlconvt converts a list of the earlier form;
vlview shows the menus as a caller sees them, or writes the text menu as
ANSI or a web page and the RIP menu as PNG pictures; vlstats writes
bulletins of the top doors and callers from the usage log.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_NAME vestrel)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
  set(CPACK_DEBIAN_PACKAGE_SECTION comm)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends as dpkg-shlibdeps finds it: nothing for static programs.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  # What Debian wants beside the docs: the copyright in its machine-readable
  # form and the changelog, gzipped. The changelog names the version too.
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog first_entry LIMIT_COUNT 1)
  if(NOT first_entry MATCHES "^vestrel \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "cmake/debian/changelog does not begin with version ${PROJECT_VERSION}")
  endif()
  find_program(VESTREL_GZIP gzip REQUIRED)
  set(changelog ${CMAKE_BINARY_DIR}/debian/changelog)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog ${changelog} COPYONLY)
  add_custom_command(OUTPUT ${changelog}.gz
                     COMMAND ${VESTREL_GZIP} -9nkf ${changelog}
                     DEPENDS ${changelog}
                     VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${changelog}.gz)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

if(WIN32)
  # A zip of one folder: the .exe files, the README as text with CR LF, and
  # the sample board with a node file of Windows paths (C:\VESTREL\BOARD).
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME vestrel-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
  string(REPLACE "\r\n" "\n" readme "${readme}")
  string(REPLACE "\n" "\r\n" readme "${readme}")
  file(WRITE ${CMAKE_BINARY_DIR}/README.txt "${readme}")
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/board/ DESTINATION board PATTERN vlcfg.001 EXCLUDE)
  install(FILES ${CMAKE_SOURCE_DIR}/examples/windows/vlcfg.001 DESTINATION board)
endif()

include(CPack)
