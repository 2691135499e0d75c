# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` puts where. The show is a section-6 program, so it
# takes Debian's games layout: the command in games/, its data in
# share/games/brelvank/. The companion programs go beside the command, as the
# games layout keeps every program of the package in games/.
#
# The installed command is a launcher: the show reads its two files from the
# current folder, so the launcher picks the folder first (the current one
# when it holds one of the show's files, else the installed data folder) and
# then starts the program, which lives in libexec/brelvank/.

set(BRELVANK_INSTALL_GAMESDIR games CACHE STRING "Where the show's command goes, under the prefix")
set(BRELVANK_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/brelvank CACHE STRING
    "Where the show's data goes, under the prefix")
set(BRELVANK_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/brelvank CACHE STRING
    "Where the show's program goes, under the prefix")
set(BRELVANK_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/brelvank)

install(TARGETS brelvank RUNTIME DESTINATION ${BRELVANK_INSTALL_PROGRAMDIR})
install(FILES data/brelvank.bin data/brelvank.qpl DESTINATION ${BRELVANK_INSTALL_DATADIR})

# The launcher finds the program and the data relative to itself, so an
# install under any prefix (or unpacked anywhere) works as it is.
file(RELATIVE_PATH BRELVANK_LAUNCHER_TO_PROGRAM /${BRELVANK_INSTALL_GAMESDIR} /${BRELVANK_INSTALL_PROGRAMDIR}/brelvank)
file(RELATIVE_PATH BRELVANK_LAUNCHER_TO_DATA /${BRELVANK_INSTALL_GAMESDIR} /${BRELVANK_INSTALL_DATADIR})
configure_file(tools/package/brelvank.sh.in launcher/brelvank @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/launcher/brelvank DESTINATION ${BRELVANK_INSTALL_GAMESDIR})

foreach(companion brelvank-record brelvank-import brelvank-export)
  if(TARGET ${companion})
    install(TARGETS ${companion} RUNTIME DESTINATION ${BRELVANK_INSTALL_GAMESDIR})
  endif()
endforeach()

# Manual pages, compressed as Debian ships them.
file(GLOB BRELVANK_MANUAL_PAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/*.[16])
set(compressed_pages)
foreach(page ${BRELVANK_MANUAL_PAGES})
  get_filename_component(name ${page} NAME)
  # A companion program's page goes only with its program.
  get_filename_component(program ${page} NAME_WE)
  if(NOT program STREQUAL "brelvank" AND NOT TARGET ${program})
    continue()
  endif()
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${name})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${page} > ${compressed}
    DEPENDS ${page} VERBATIM)
  list(APPEND compressed_pages ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/doc
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/tools/package/changelog > ${changelog}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/package/changelog VERBATIM)
add_custom_target(install_documents ALL DEPENDS ${compressed_pages} ${changelog})

install(FILES tools/package/brelvank.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
foreach(size ${BRELVANK_ICON_SIZES})
  install(FILES ${BRELVANK_ICON_THEME}/${size}x${size}/apps/brelvank.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES tools/package/copyright ${changelog} DESTINATION ${BRELVANK_INSTALL_DOCDIR})
