#!/usr/bin/env bash
# Builds Quorvan and runs it; arguments are passed to it (a parameter file name).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/logged_build.sh
echo "== Debian packages for the build"
scripts/deps.sh build
echo "== build-run: configure"
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVAN_TESTS=OFF -DQUORVAN_BENCH=OFF >/dev/null
logged_build build-run -j "$(nproc)" || exit 1
if [ -x build-run/app/quorvan ]; then
  echo "== build-run: starting build-run/app/quorvan $*"
  # Run from the build tree: the kit's log server is the one just built, not an installed one.
  export QUORVAN_LOGSRV="${QUORVAN_LOGSRV:-$PWD/build-run/logsrv/htlogsrv}"
  exec build-run/app/quorvan "$@"
fi
echo "Quorvan's program is not built yet; the libraries built cleanly. Run scripts/test.sh for the tests."
