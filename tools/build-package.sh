#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian packages: sets up what is missing, makes a Release build
# of its own (installed under /usr) and packs it with CPack. Prints the path
# of each .deb, one a line: the show's, brelvank_VERSION_ARCH.deb, and the
# companion programs', brelvank-tools_VERSION_ARCH.deb.
# Usage: bash tools/build-package.sh [BUILD-DIR]
# With BRELVANK_NO_SETUP=1 it installs nothing (the tests use that).
#
# The build is the one Debian makes of its own packages: the compiler and
# linker flags of dpkg-buildflags, with every hardening feature (immediate
# binding included, which is not on by default), and file names in the
# programs relative to the source and build folders. Built twice from the
# same commit, the packages come out the same, byte for byte: every time in
# it is the last commit's (SOURCE_DATE_EPOCH, which CPack honours).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build/package}")"
if [[ -z ${BRELVANK_NO_SETUP:-} ]]; then
  bash "$root/tools/install-dependencies.sh" package
fi

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  # Outside a git checkout, the date of the package's changelog.
  SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct 2>/dev/null)" ||
    SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l "$root/tools/package/changelog" -STimestamp)"
fi
export SOURCE_DATE_EPOCH

debian_flags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
# The build folder maps to . as the source folder does, so that the folder a
# build is made in leaves no trace in it.
cxx_flags="$(debian_flags CPPFLAGS) $(debian_flags CXXFLAGS) -ffile-prefix-map=$build=. -DNDEBUG"
linker_flags="$(debian_flags LDFLAGS)"

cmake -S "$root" --preset package -B "$build" \
  -DCMAKE_CXX_FLAGS_RELEASE="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS_RELEASE="$linker_flags" >/dev/null
cmake --build "$build" --parallel "${BRELVANK_JOBS:-6}" >/dev/null
rm -f "$build"/brelvank*_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/brelvank*_*.deb
