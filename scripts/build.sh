#!/usr/bin/env bash
# Configures and builds the tree. Environment:
#   BUILD_DIR  build directory (default: build)
#   SANITIZE   ON for the AddressSanitizer + UndefinedBehaviorSanitizer build (default: OFF)
#   BENCH      ON to build the benchmarks (default: ON, OFF in the sanitizer build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
sanitize="${SANITIZE:-OFF}"
if [ "$sanitize" = "ON" ]; then default_bench=OFF; else default_bench=ON; fi
bench="${BENCH:-$default_bench}"

cmake -S "$root" -B "$build_dir" -G Ninja \
    -DVELOMIR_WERROR=ON \
    -DVELOMIR_SANITIZE="$sanitize" \
    -DVELOMIR_BUILD_BENCH="$bench"
cmake --build "$build_dir" --parallel "$(nproc)"
# Every public header compiles on its own.
cmake --build "$build_dir" --target all_verify_interface_header_sets --parallel "$(nproc)"
