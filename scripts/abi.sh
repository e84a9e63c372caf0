#!/usr/bin/env bash
# The exported interface of libLumoCore and libOrvixApi against the record in abi/, which holds
# the interface of the current version (major.minor) as libabigail's abidw writes it, compressed.
#
#   scripts/abi.sh record            builds the two libraries in build/abi as CI builds them and
#                                    writes their record into abi/ (when the version has moved);
#                                    given a CI build directory, records its libraries instead.
#                                    A record of the same version is replaced only when the
#                                    interface is unchanged, or with --replace: for a version that
#                                    has not been released yet, whose interface may still change
#   scripts/abi.sh check <build-dir> compares the libraries of a CI build (build/asan of
#                                    scripts/test.sh) with the record
#
# The check fails on any change an add-on built against the record could trip on: a removed
# function, variable, vtable or typeinfo; a changed type of a function (its return type too, which
# the mangled name does not carry); a changed layout of a class (size, members, bases, virtual
# functions); a changed size of an exported object such as a vtable (abidiff does not compare the
# sizes of symbols that no debug information describes, so that is compared here). A new function,
# variable or class passes. A record of another version than the project's is refused: a change
# of the interface moves the minor version, and the record is renewed with it.
#
# Only the installed headers count: the build is installed into a scratch prefix and abidw drops
# every type those headers do not define. abi/suppressions lists what is exported without being
# the interface. The record is made from the libraries as the CI build compiles them (Debug, -g
# -O1, with the sanitizers and ORVIX_MAP_DEBUG_PATHS), the build that the check compares: which
# template instantiations of other libraries a build exports depends on its optimisation, so
# record and check are made alike and the check refuses a build configured otherwise. Layouts and
# mangled names do not depend on it.
# Environment: JOBS (parallelism of the record's build, default nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
record_dir="$root/abi"
libraries=(LumoCore OrvixApi)

# How the CI build compiles the libraries (scripts/test.sh); the cache entries the check requires.
build_flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DORVIX_SANITIZE=ON -DORVIX_MAP_DEBUG_PATHS=ON)
required_cache=("CMAKE_BUILD_TYPE:STRING=Debug" "CMAKE_CXX_FLAGS_DEBUG:STRING=-g -O1" "ORVIX_SANITIZE:BOOL=ON"
                "ORVIX_MAP_DEBUG_PATHS:BOOL=ON")

# No absolute path or time stamp ends up in the record: a record is the same file wherever and
# whenever it is made. abidw orders what it writes by the files that declare the types, so the
# build also names the source and build trees by fixed names in debug information
# (ORVIX_MAP_DEBUG_PATHS); otherwise a checkout at another path writes another order.
abidw_options=(--drop-private-types --exported-interfaces-only --suppressions "$record_dir/suppressions"
               --no-corpus-path --no-comp-dir-path --no-show-locs --no-elf-needed --no-parameter-names)

die() { echo "abi.sh: $*" >&2; exit 1; }

work=""
trap '[ -z "$work" ] || rm -rf "$work"' EXIT

usage() {
  cat >&2 <<'EOF'
usage: scripts/abi.sh record [--replace] [build-dir]
                                         write the record of this version's interface into abi/
       scripts/abi.sh check <build-dir>  compare the libraries of a CI build with the record
EOF
  exit 2
}

# cache_value <build-dir> <name> => the value of a CMake cache entry.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

project_version() {
  sed -n 's/^project(Orvix VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt"
}

# The interface version: major.minor. A patch release keeps the interface, and so its record.
interface_version() {
  project_version | cut -d. -f1,2
}

require_tools() {
  command -v abidw >/dev/null && command -v abidiff >/dev/null ||
    die "abidw and abidiff are missing: run scripts/install-deps.sh (Debian package abigail-tools)"
}

require_build_of_this_tree() {
  local build=$1 entry
  [ -f "$build/CMakeCache.txt" ] || die "$build is not a CMake build directory"
  [ "$(cd "$(cache_value "$build" CMAKE_HOME_DIRECTORY)" && pwd -P)" = "$(cd "$root" && pwd -P)" ] ||
    die "$build is a build of another source tree than $root"
  for entry in "${required_cache[@]}"; do
    grep -qxF "$entry" "$build/CMakeCache.txt" ||
      die "$build is not built as CI builds the libraries (no $entry in its cache): the record compares only such a build"
  done
  grep -qs 'set(CMAKE_CXX_COMPILER_ID "GNU")' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake ||
    die "$build is not built with g++, as the record is"
}

# dump <build-dir> <out-dir> => <out-dir>/lib<name>.abixml for each library.
# abidw takes most of the time, about 5 s a library: the libraries are read side by side.
dump() {
  local build=$1 out=$2 version prefix lib file pids=()
  version=$(project_version)
  prefix="$out/prefix"
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" >"$out/install.log" 2>&1 ||
    { cat "$out/install.log" >&2; die "installing $build failed"; }
  for lib in "${libraries[@]}"; do
    file=$(find "$prefix" -name "lib$lib.so.$version" -type f | head -n 1)
    [ -n "$file" ] || die "$build holds no lib$lib.so.$version: it is not a build of this version"
    abidw --headers-dir "$prefix/include" "${abidw_options[@]}" --out-file "$out/lib$lib.abixml" "$file" &
    pids+=($!)
  done
  for lib in "${libraries[@]}"; do
    wait "${pids[0]}" || die "abidw could not read lib$lib"
    pids=("${pids[@]:1}")
    # Each translation unit is named by its source: relative to the source tree, or below
    # build-dir/ for a generated one (the build names both trees so, ORVIX_MAP_DEBUG_PATHS).
    sed -i -e "s|path='/orvix/build/|path='build-dir/|" -e "s|path='/orvix/source/|path='|" "$out/lib$lib.abixml"
  done
  rm -rf "$prefix"
}

record() {
  local build lib replace=0
  if [ "${1:-}" = --replace ]; then
    replace=1
    shift
  fi
  [ $# -le 1 ] || usage
  require_tools
  if [ $# -eq 0 ]; then
    build=$root/build/abi
    cmake -S "$root" -B "$build" -G Ninja "${build_flags[@]}" -DORVIX_BUILD_TESTS=OFF \
      -DORVIX_BUILD_BENCH=OFF -DORVIX_BUILD_APPS=OFF -DORVIX_BUILD_PYTHON=OFF >/dev/null
    cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${libraries[@]}"
  else
    build=$(cd "$1" && pwd)
    require_build_of_this_tree "$build"
  fi
  # Renewing the record of the same version would hide a change of the interface that kept it.
  if [ "$replace" -eq 0 ] && [ -f "$record_dir/version" ] && [ "$(cat "$record_dir/version")" = "$(interface_version)" ]; then
    ( trap '[ -z "$work" ] || rm -rf "$work"' EXIT; check "$build" >/dev/null ) ||
      die "the interface differs from the record of version $(interface_version): raise the version in CMakeLists.txt first (or, for a version not yet released, use record --replace)"
  fi
  work=$(mktemp -d)
  dump "$build" "$work"
  for lib in "${libraries[@]}"; do
    # One thread: the compressed file is then the same on every machine.
    xz -9 --threads=1 -c "$work/lib$lib.abixml" >"$record_dir/lib$lib.abixml.xz"
  done
  interface_version >"$record_dir/version"
  echo "recorded the interface of version $(interface_version) in $record_dir:"
  ls -l "$record_dir"
}

# object_sizes <abixml> => "<symbol> <size>" for each exported object (vtable, typeinfo, variable).
object_sizes() {
  sed -n "/<elf-variable-symbols>/,/<\/elf-variable-symbols>/s/.*<elf-symbol name='\([^']*\)' size='\([0-9]*\)'.*/\1 \2/p" "$1" |
    LC_ALL=C sort
}

# Exported objects in both files whose size differs, as "<size before> <size after> <symbol>".
changed_object_sizes() {
  LC_ALL=C join <(object_sizes "$1") <(object_sizes "$2") | awk '$2 != $3 { print $2, $3, $1 }'
}

check() {
  local build version lib status failed=0 report sizes
  [ $# -eq 1 ] || usage
  build=$(cd "$1" && pwd)
  require_tools
  version=$(interface_version)
  [ -f "$record_dir/version" ] || die "no record in $record_dir: make it with scripts/abi.sh record"
  [ "$(cat "$record_dir/version")" = "$version" ] ||
    die "the record in abi/ is of version $(cat "$record_dir/version"), the project of $version: renew it with scripts/abi.sh record"
  require_build_of_this_tree "$build"
  work=$(mktemp -d)
  mkdir "$work/record" "$work/built"
  dump "$build" "$work/built"
  # --no-added-syms: what the record lacks is an addition, which passes. Exit status: bit 1 an
  # error of the tool, bit 4 a change, bit 8 a change known to be incompatible. The libraries are
  # compared side by side, as they were read.
  for lib in "${libraries[@]}"; do
    xz -dc "$record_dir/lib$lib.abixml.xz" >"$work/record/lib$lib.abixml"
    ( status=0
      abidiff --no-added-syms "$work/record/lib$lib.abixml" "$work/built/lib$lib.abixml" \
        >"$work/$lib.diff" 2>"$work/$lib.errors" || status=$?
      echo "$status" >"$work/$lib.status" ) &
  done
  wait
  for lib in "${libraries[@]}"; do
    status=$(cat "$work/$lib.status" 2>/dev/null) || die "abidiff did not finish comparing lib$lib"
    # abidiff reads a file that is not well-formed XML only up to the fault, says so on its error
    # output and may still exit with 0: anything it says there fails the check.
    if [ $((status & 3)) -ne 0 ] || [ -s "$work/$lib.errors" ]; then
      head -n 20 "$work/$lib.errors" >&2
      die "abidiff could not compare lib$lib with its record (exit status $status)"
    fi
    report=""
    [ "$status" -ne 0 ] && report=$(cat "$work/$lib.diff")
    sizes=$(changed_object_sizes "$work/record/lib$lib.abixml" "$work/built/lib$lib.abixml" |
            while read -r before after symbol; do
              echo "  $(echo "$symbol" | c++filt) ($symbol): $before bytes, now $after"
            done)
    if [ -n "$report" ] || [ -n "$sizes" ]; then
      failed=1
      echo "lib$lib: the exported interface differs from the record of version $version (abidiff: $status)"
      [ -n "$report" ] && echo "$report"
      [ -n "$sizes" ] && printf 'Exported objects whose size changed:\n%s\n' "$sizes"
      echo
    else
      echo "lib$lib: the exported interface recorded for version $version is unchanged"
    fi
  done
  if [ "$failed" -ne 0 ]; then
    echo "A change of the exported interface needs a new minor version: raise the version in" \
         "CMakeLists.txt, then renew the record with scripts/abi.sh record." >&2
    exit 1
  fi
}

case "${1:-}" in
  record) shift; record "$@" ;;
  check) shift; check "$@" ;;
  *) usage ;;
esac
