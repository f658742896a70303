#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over the production sources (libobd, hal, common, harmattan,
# tools), TIDY_JOBS at a time (default 6); any finding fails. Needs a configured tree (BUILD_DIR, default
# build) for its compile_commands.json, and a built one for the generated headers and tables.
#
# The tests and benchmarks are left out: they took four of the six minutes of a run over everything, and what
# clang-tidy found there was their idioms (Google Benchmark's unused loop variable, test tables filled in a
# loop), not faults.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
jobs="${TIDY_JOBS:-6}"

pattern="^$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')/(libobd|hal|common|harmattan|tools)/"
# run-clang-tidy colours its findings whatever the output, and clang counts the warnings it suppressed in Qt's and
# the system's headers ("N warnings generated."): the log keeps plain text and the findings.
run-clang-tidy -quiet -j "$jobs" -p "$build_dir" "$pattern" 2>&1 \
    | sed -e 's/\x1b\[[0-9;]*m//g' -e '/^[0-9]* warnings\{0,1\} generated\.$/d'
# The trouble-code table generator is built at configure time (cmake/DtcTable.cmake), outside the database.
clang-tidy --quiet "$root/tools/dtctable/main.cpp" -- -std=c++17 -I "$root"
