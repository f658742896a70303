#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Takes the environment of build.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
export BUILD_DIR="$build_dir"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# The tests use ephemeral loopback ports and temporary folders only, so they can run side by side.
ctest --test-dir "$build_dir" --output-on-failure --timeout 300 --parallel "$(nproc)"
