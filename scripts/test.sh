#!/usr/bin/env bash
# Checks the format, builds Quorvan twice (plain, and with AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs every test in both builds, runs clang-tidy over the
# plain build's sources, and runs the tests that start threads under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/logged_build.sh
echo "== Debian packages for the build and the tests"
scripts/deps.sh test
jobs=$(nproc)

echo "== format: every source as .clang-format has it"
scripts/check_format.sh

run_suite() {
  local dir=$1; shift
  echo "== $dir: configure"
  cmake -S . -B "$dir" -DQUORVAN_WERROR=ON "$@" >/dev/null
  logged_build "$dir" -j "$jobs" || exit 1
  echo "== $dir: tests"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

# The program must also build without the terminal and desktop drivers (a machine without
# ncurses or X11).
echo "== build-headless: configure the program without the terminal and desktop drivers"
cmake -S . -B build-headless -DQUORVAN_WERROR=ON -DQUORVAN_TTY=OFF -DQUORVAN_X11=OFF \
  -DQUORVAN_TESTS=OFF -DQUORVAN_BENCH=OFF >/dev/null
logged_build build-headless -j "$jobs" --target quorvan || exit 1

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== clang-tidy: the program's sources in build's compile database"
scripts/tidy.sh build
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVAN_SANITIZE=ON -DQUORVAN_BENCH=OFF

# The tests that start threads, under ThreadSanitizer. The programs they run (the terminal
# demo in tmux) report to log files too; a deliberate crash's report there is no race.
echo "== build-tsan: configure the tests that start threads with ThreadSanitizer"
cmake -S . -B build-tsan -DQUORVAN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVAN_TSAN=ON \
  -DQUORVAN_BENCH=OFF >/dev/null
logged_build build-tsan -j "$jobs" --target thread_tests || exit 1
echo "== build-tsan: tests labelled threads"
rm -rf build-tsan/tsan-logs
mkdir -p build-tsan/tsan-logs
(cd build-tsan && TSAN_OPTIONS="halt_on_error=0 log_path=$PWD/tsan-logs/tsan" \
  ctest -L threads --output-on-failure -j "$jobs" --timeout 600)
if grep -l "WARNING: ThreadSanitizer" build-tsan/tsan-logs/* 2>/dev/null; then
  grep -h -A30 "WARNING: ThreadSanitizer" build-tsan/tsan-logs/* | head -120
  echo "== build-tsan: ThreadSanitizer reports in the files above"
  exit 1
fi

# The fuzz targets run briefly where clang and its fuzzer runtime are here; a longer run is by
# hand (tests/CMakeLists.txt says how).
if command -v clang++ >/dev/null && [ -e "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
  echo "== build-fuzz: configure the fuzz targets with clang"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVAN_FUZZ=ON \
    -DQUORVAN_TTY=OFF -DQUORVAN_BENCH=OFF >/dev/null
  logged_build build-fuzz -j "$jobs" --target fuzz_targets || exit 1
  echo "== build-fuzz: each target's short run"
  (cd build-fuzz && ctest -L fuzz --output-on-failure -j "$jobs")
else
  echo "== build-fuzz: skipped (no clang with its fuzzer runtime: Debian clang, libclang-rt-14-dev)"
fi
