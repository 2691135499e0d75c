# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package: `cpack -G DEB` in a build folder configured with
# CMAKE_INSTALL_PREFIX=/usr (tools/build-package.sh does it all).

set(CPACK_PACKAGE_NAME brelvank)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "BRELVANK developers")
set(CPACK_PACKAGE_CONTACT "BRELVANK maintainers <maintainers@users.noreply.c-seed-244e4252.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "palette show from the DOS era, in a window")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary above is its first line; the lines are kept short here, since
# CPack does not wrap them.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "BRELVANK is a small colour show brought to a Linux desktop as it ran on a PC:"
  "it measures the machine's speed, shows a 320x200, 256-colour picture of a"
  "fairground marquee at night and animates it only through its palette,"
  "lighting its nine bulbs one after another in yellow, red or green. F1 and F2"
  "make it slower or faster, F3 restores the measured speed and any other key"
  "fades the sky to grey and ends it."
  ""
  "The show reads its picture and palette list from the current folder when it"
  "holds them, so other shows in the same formats can be run; otherwise it runs"
  "the show that comes with it.")
include(CPack)
