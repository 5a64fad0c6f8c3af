#!/usr/bin/env bash
# Installs everything the build, the tests and the benchmarks need on Debian 12.
set -euo pipefail

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git python3
  # hash implementations
  libssl-dev libgcrypt20-dev librust-blake3-dev libxxhash-dev libisal-dev zlib1g-dev
  # core libraries
  nlohmann-json3-dev libbrotli-dev brotli
  # tests and benchmarks, with the reference tools the tests compare against
  libgtest-dev libgmock-dev libbenchmark-dev openssl b3sum xxhash rhash
)

export DEBIAN_FRONTEND=noninteractive
as_root apt-get update -qq
as_root apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
