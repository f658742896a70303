#!/usr/bin/env bash
# Installs what is missing, builds and starts the application.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
export BUILD_DIR="$build_dir"

"$root/scripts/install-deps.sh"
BENCH="${BENCH:-OFF}" "$root/scripts/build.sh"
exec "$build_dir/velomir" "$@"
