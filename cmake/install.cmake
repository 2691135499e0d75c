# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` puts where. The show is a section-6 program, so it
# takes Debian's games layout: the command in games/, its data in
# share/games/brelvank/. The companion programs are tools, not games, with
# section-1 pages, so they go in bin/, and into a package of their own
# (install component `tools`; the show's is `show`), since a package of
# Debian's games section holds games only.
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
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME show)

# A stripped install (`cmake --install --strip`, and the package) strips a
# program as Debian does: its symbols, and the compiler's notes in .comment
# and .note, which nothing reads at run time.
function(brelvank_install_program target destination component)
  install(TARGETS ${target} RUNTIME DESTINATION ${destination} COMPONENT ${component})
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT ${component})
endfunction()

brelvank_install_program(brelvank ${BRELVANK_INSTALL_PROGRAMDIR} show)
install(FILES data/brelvank.bin data/brelvank.qpl DESTINATION ${BRELVANK_INSTALL_DATADIR})

# The launcher finds the program and the data relative to itself, so an
# install under any prefix (or unpacked anywhere) works as it is.
file(RELATIVE_PATH BRELVANK_LAUNCHER_TO_PROGRAM /${BRELVANK_INSTALL_GAMESDIR} /${BRELVANK_INSTALL_PROGRAMDIR}/brelvank)
file(RELATIVE_PATH BRELVANK_LAUNCHER_TO_DATA /${BRELVANK_INSTALL_GAMESDIR} /${BRELVANK_INSTALL_DATADIR})
configure_file(tools/package/brelvank.sh.in launcher/brelvank @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/launcher/brelvank DESTINATION ${BRELVANK_INSTALL_GAMESDIR})

# The screen saver program goes where the savers look for theirs, beside
# Debian's; it finds the installed show relative to itself, as the launcher
# does. Its settings for XScreenSaver, and its entry for the MATE and Xfce
# savers.
set(BRELVANK_INSTALL_SAVERDIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver CACHE STRING
    "Where the screen saver program goes, under the prefix")
file(RELATIVE_PATH saver_to_data /${BRELVANK_INSTALL_SAVERDIR} /${BRELVANK_INSTALL_DATADIR})
target_compile_definitions(brelvank-saver PRIVATE BRELVANK_SAVER_TO_DATA="${saver_to_data}")
brelvank_install_program(brelvank-saver ${BRELVANK_INSTALL_SAVERDIR} show)
install(FILES tools/package/brelvank-saver.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/xscreensaver/config)
install(FILES tools/package/brelvank-saver.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications/screensavers)

set(BRELVANK_INSTALL_COMPONENTS show)
foreach(companion brelvank-record brelvank-import brelvank-export)
  if(TARGET ${companion})
    brelvank_install_program(${companion} ${CMAKE_INSTALL_BINDIR} tools)
    set(BRELVANK_INSTALL_COMPONENTS show tools)
  endif()
endforeach()

# Manual pages, compressed as Debian ships them.
file(GLOB BRELVANK_MANUAL_PAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/*.[16])
set(compressed_pages)
foreach(page ${BRELVANK_MANUAL_PAGES})
  get_filename_component(name ${page} NAME)
  # A companion program's page goes only with its program; the screen
  # saver's goes with the show.
  get_filename_component(program ${page} NAME_WE)
  set(component show)
  if(NOT program MATCHES "^brelvank(-saver)?$")
    if(NOT TARGET ${program})
      continue()
    endif()
    set(component tools)
  endif()
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${name})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${page} > ${compressed}
    DEPENDS ${page} VERBATIM)
  list(APPEND compressed_pages ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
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
install(FILES ${BRELVANK_ICON_THEME}/scalable/apps/brelvank.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
# Each package has its copyright and changelog in its own documents folder.
foreach(component ${BRELVANK_INSTALL_COMPONENTS})
  set(package brelvank)
  if(NOT component STREQUAL "show")
    set(package brelvank-${component})
  endif()
  install(FILES tools/package/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${component})
endforeach()
