#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need.
# Runs `apt-get update` at most once and does nothing when all are present.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  libboost-dev libboost-filesystem-dev libboost-system-dev libboost-thread-dev
  libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libspdlog-dev  # bench only: point of comparison for bench_logging
  clang
  python3-dev python3-numpy python3-pytest pybind11-dev
  mono-mcs mono-runtime  # tests only: a C# client of the flat functions for .NET callers
  abigail-tools xz-utils  # abidw, abidiff and xz: the libraries' exported interface against its record (scripts/abi.sh)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
