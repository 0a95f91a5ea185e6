#!/usr/bin/env bash
# Checks that every C++ source under version control follows .clang-format; names each file
# that does not (clang-format -i FILE mends it) and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
command -v "$format" >/dev/null || format=clang-format
git ls-files -z '*.cpp' '*.h' | xargs -0 -n 50 -P "$(nproc)" "$format" --dry-run -Werror
