# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian packages: `cpack -G DEB` in a build folder configured with
# CMAKE_INSTALL_PREFIX=/usr (tools/build-package.sh does it all). The show is
# the package brelvank, in the games section; the companion programs, when
# they are built, are brelvank-tools, in the graphics section.

set(CPACK_PACKAGE_NAME brelvank)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "BRELVANK developers")
set(CPACK_PACKAGE_CONTACT "BRELVANK maintainers <maintainers@users.noreply.c-seed-244e4252.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${BRELVANK_INSTALL_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE brelvank)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The lines of a description are kept short here, since CPack does not wrap
# them; its first line is the summary.
set(CPACK_DEBIAN_SHOW_PACKAGE_NAME brelvank)
set(CPACK_DEBIAN_SHOW_PACKAGE_SECTION games)
# The show is a screen saver too, for a saver that is there.
set(CPACK_DEBIAN_SHOW_PACKAGE_SUGGESTS xscreensaver)
string(JOIN "\n" CPACK_DEBIAN_SHOW_DESCRIPTION
  "palette show from the DOS era, in a window"
  "BRELVANK is a small colour show brought to a Linux desktop as it ran on a PC:"
  "it measures the machine's speed, shows a 320x200, 256-colour picture of a"
  "fairground marquee at night and animates it only through its palette,"
  "lighting its nine bulbs one after another in yellow, red or green. F1 and F2"
  "make it slower or faster, F3 restores the measured speed and any other key"
  "fades the sky to grey and ends it."
  ""
  "The show reads its picture and palette list from the current folder when it"
  "holds them, so other shows in the same formats can be run; otherwise it runs"
  "the show that comes with it."
  ""
  "It comes as a screen saver too (brelvank-saver), for XScreenSaver and for"
  "the MATE and Xfce screen savers."
  ""
  "Photosensitivity warning: the show flashes a light about ten times a second.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME brelvank-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS brelvank)
string(JOIN "\n" CPACK_DEBIAN_TOOLS_DESCRIPTION
  "make, show and record shows of the BRELVANK palette show"
  "Three programs for the two files of a BRELVANK show, a picture and its"
  "palette list, read and written as the show itself reads them:"
  " * brelvank-import makes a show of a PNG picture of one's own, its nine"
  "   lights marked in a mask;"
  " * brelvank-export writes what the show would show as a PNG picture;"
  " * brelvank-record runs a show in virtual time and writes what its window"
  "   shows as a looping GIF, the same bytes on any machine."
  ""
  "The show itself is in the package brelvank.")
include(CPack)
