#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The habits CI checks beside the tests: formatting, shellcheck, the layers'
# includes, a build with warnings as errors, clang-tidy, and a bounded run of
# every fuzz target. Every check takes the whole tree by glob, so new files are
# checked as soon as they exist.
# Usage: bash tools/check-habits.sh [format|shellcheck|layers|werror|tidy|fuzz]...  (all by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="${BRELVANK_JOBS:-6}"
fuzz_seconds="${BRELVANK_FUZZ_SECONDS:-60}"
checks=("$@")
((${#checks[@]} > 0)) || checks=(format shellcheck layers werror tidy fuzz)

sources() {
  find show display files services platform companions tests bench tools \( -name '*.cpp' -o -name '*.h' \) -type f | sort
}

check_format() {
  echo "== clang-format"
  sources | xargs clang-format --dry-run --Werror
}

# Every shell script: by its name, or by a first line that starts a shell.
shell_scripts() {
  find . \( -name .git -o -path './build*' -o -path ./out -o -name node_modules \) -prune -o -type f -print |
    while read -r file; do
      case "$file" in
        *.sh | *.bash | *.sh.in) echo "$file" ;;
        *) if head -n 1 "$file" 2>/dev/null | grep -qaE '^#!.*[/ ](ba|da)?sh( |$)'; then echo "$file"; fi ;;
      esac
    done | sort
}

# Debian's shellcheck, following what the scripts source (-x, their own
# folder first). SC2119 is left out: it asks for "$@" at every call of a
# function whose argument is optional.
check_shellcheck() {
  echo "== shellcheck"
  shell_scripts | xargs shellcheck -x -P SCRIPTDIR -e SC2119
}

# With clang, whose -Wconversion also takes in sign conversions; the test
# build is the other compiler's.
check_werror() {
  echo "== build with -Werror (clang)"
  cmake --preset werror >/dev/null
  cmake --build build/werror -j "$jobs"
}

check_tidy() {
  echo "== clang-tidy"
  [[ -f build/werror/compile_commands.json ]] || check_werror
  local status=0
  # The bridge to the page's script needs the browser's headers, which only
  # emcmake's build has; every other source compiles natively. Sources
  # outside the compilation database (the fuzz targets) take the flags of
  # their nearest neighbour in it.
  local source
  sources | grep '\.cpp$' | while read -r source; do
    if grep -q '#include <emscripten' "$source"; then
      echo "clang-tidy: for the browser's build only, left out: $source" >&2
    else
      echo "$source"
    fi
  done | xargs -P "$jobs" -n 4 clang-tidy -p build/werror --quiet >build/werror/tidy.log 2>&1 || status=$?
  # Without the count of warnings in system headers that it leaves out.
  grep -v '^[0-9]* warnings\? generated\.$' build/werror/tidy.log || true
  return "$status"
}

check_fuzz() {
  echo "== fuzz, ${fuzz_seconds} s for every target"
  cmake --preset fuzz >/dev/null
  cmake --build build/fuzz -j "$jobs"
  local target name pids=() failed=0 options
  for target in build/fuzz/tests/fuzz/*_fuzz; do
    [[ -x "$target" ]] || continue
    name="$(basename "$target")"
    # Every target has its own seeds, and its own dictionary where it has one.
    if [[ ! -d "tests/fuzz/corpus/$name" ]]; then
      echo "FAIL: $name has no seeds in tests/fuzz/corpus/$name" >&2
      failed=1
      continue
    fi
    options=(-max_total_time="$fuzz_seconds" -print_final_stats=1)
    [[ -f "tests/fuzz/$name.dict" ]] && options+=(-dict="tests/fuzz/$name.dict")
    # New inputs go to a corpus of the build's own; the checked-in seeds are read only.
    # One thread each: the importer's quantiser would start one a core.
    mkdir -p "build/fuzz/corpus/$name"
    OMP_NUM_THREADS=1 "$target" "${options[@]}" -artifact_prefix="build/fuzz/$name-" "build/fuzz/corpus/$name" \
      "tests/fuzz/corpus/$name" >"build/fuzz/$name.log" 2>&1 &
    pids+=("$!:$name")
  done
  local entry
  for entry in "${pids[@]}"; do
    if wait "${entry%%:*}"; then
      echo "${entry#*:}: $(grep -m1 'stat::number_of_executed_units' "build/fuzz/${entry#*:}.log" || true)," \
        "$(grep -o 'cov: [0-9]* ft: [0-9]*' "build/fuzz/${entry#*:}.log" | tail -n 1 || true)"
    else
      tail -n 40 "build/fuzz/${entry#*:}.log" >&2
      echo "FAIL: ${entry#*:}" >&2
      failed=1
    fi
  done
  return "$failed"
}

# Includes point down the layers: show > display, files > services > platform.
# Display and files share no includes; the platform's own folder includes only
# itself, and a platform (platform/NAME/) its own folder, platform/ and the
# POSIX files of platform/posix/; the screen saver's is the Linux platform
# with another screen, so it takes the Linux parts too. A platform's main.cpp
# alone reaches up, to show/program.h. Companions, tests, tools and
# benchmarks include anything.
check_layers() {
  echo "== layers"
  local file included allowed failed=0
  while IFS=: read -r file _ included; do
    included="${included#*\"}"
    included="${included%%\"*}"
    case "$included" in
      show/* | display/* | files/* | services/* | platform/* | companions/* | tests/* | tools/* | bench/*) ;;
      *) continue ;;
    esac
    case "$file" in
      show/*) allowed='^(show|display|files|services)/|^platform/[^/]+$' ;;
      display/*) allowed='^(display|services)/|^platform/[^/]+$' ;;
      files/*) allowed='^(files|services)/|^platform/[^/]+$' ;;
      services/*) allowed='^services/|^platform/[^/]+$' ;;
      platform/linux/main.cpp | platform/web/main.cpp)
        allowed="^show/program\\.h\$|^platform/[^/]+\$|^platform/(posix|$(cut -d/ -f2 <<<"$file"))/" ;;
      platform/saver/main.cpp) allowed='^show/program\.h$|^platform/[^/]+$|^platform/(posix|linux|saver)/' ;;
      platform/saver/*) allowed='^platform/[^/]+$|^platform/(posix|linux|saver)/' ;;
      platform/*/*) allowed="^platform/[^/]+\$|^platform/(posix|$(cut -d/ -f2 <<<"$file"))/" ;;
      platform/*) allowed='^platform/[^/]+$' ;;
    esac
    if ! grep -qE "$allowed" <<<"$included"; then
      echo "$file: includes $included, which is not below it" >&2
      failed=1
    fi
  done < <(find show display files services platform \( -name '*.cpp' -o -name '*.h' \) -type f -print0 \
    | sort -z | xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"')
  return "$failed"
}

for check in "${checks[@]}"; do
  case "$check" in
    format) check_format ;;
    shellcheck) check_shellcheck ;;
    werror) check_werror ;;
    tidy) check_tidy ;;
    fuzz) check_fuzz ;;
    layers) check_layers ;;
    *) echo "unknown check: $check" >&2; exit 2 ;;
  esac
done
echo "habits: ok"
