#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test,
# a short smoke run of every benchmark, and every fuzz target for a few seconds (with clang);
# first it compares the libraries' exported interface with its record (scripts/abi.sh).
# Environment: JOBS (parallelism, default nproc), FUZZ_SECONDS (per target, default 5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

jobs=${JOBS:-$(nproc)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

build="$root/build/asan"
# scripts/abi.sh builds its record of the libraries with the same build type, debug flags,
# sanitizers and mapped debug paths, and refuses to compare a build made otherwise: change them
# together.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DORVIX_SANITIZE=ON -DORVIX_MAP_DEBUG_PATHS=ON -DORVIX_BUILD_TESTS=ON -DORVIX_BUILD_BENCH=ON -DORVIX_BUILD_APPS=ON \
  -DORVIX_BUILD_PYTHON=ON -DORVIX_HARNESS_COMPILE_OPTIONS=-O0
cmake --build "$build" -j "$jobs"
# The libraries' exported interface is the one recorded for this version (abi/).
"$root/scripts/abi.sh" check "$build"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if command -v clang++ >/dev/null; then
  fuzzbuild="$root/build/fuzz"
  cmake -S "$root" -B "$fuzzbuild" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DORVIX_SANITIZE=ON -DORVIX_BUILD_FUZZ=ON -DORVIX_BUILD_DRIVER=OFF \
    -DORVIX_BUILD_TESTS=OFF -DORVIX_BUILD_BENCH=OFF -DORVIX_BUILD_APPS=OFF
  cmake --build "$fuzzbuild" -j "$jobs"
  for src in "$root"/fuzz/*.cpp; do
    [ -e "$src" ] || continue
    name=$(basename "$src" .cpp)
    corpus="$root/fuzz/corpus/$name"
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    # An input of the answer target takes at most about 10 s; a minute catches a reader of the
    # caller's writes whose time grows with the square of their size (see its header comment).
    options=()
    if [ "$name" = fuzz_driver_answers ]; then options=(-timeout=60); fi
    echo "fuzzing $name for ${FUZZ_SECONDS:-5} s"
    "$fuzzbuild/fuzz/$name" -max_total_time="${FUZZ_SECONDS:-5}" -print_final_stats=0 "${options[@]}" "$work" \
      2>"$work.log" || { tail -n 60 "$work.log"; exit 1; }
    rm -rf "$work" "$work.log"
  done
fi
