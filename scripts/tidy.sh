#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) in parallel over the program's sources in the compile
# database of a configured build; fails on any finding.
# Usage: scripts/tidy.sh BUILD-DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/tidy.sh BUILD-DIR}
[ -f "$build/compile_commands.json" ] || { echo "no compile database in $build" >&2; exit 1; }
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
# Only this tree's sources, not the tests' or benchmarks'.
"$tidy" -quiet -p "$build" -j "$(nproc)" "^$PWD/(app|kit|perf|platform|reports|logsrv|exporter)/"
