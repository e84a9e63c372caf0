#!/usr/bin/env bash
# Builds the project in Release and runs the main-job program against the simulated instrument.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DORVIX_BUILD_TESTS=OFF -DORVIX_BUILD_BENCH=OFF -DORVIX_BUILD_APPS=ON
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target orvix_main_job
"$build/apps/orvix_main_job" "$@"
