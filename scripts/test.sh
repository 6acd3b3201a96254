#!/usr/bin/env bash
# Everything the tests need on a fresh machine: packages, one build of everything under
# AddressSanitizer and UndefinedBehaviorSanitizer (the console, qel-devserver, every test and the
# benchmarks, our own code with warnings as errors), then every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
JOBS=$(nproc 2>/dev/null || echo 2)
# Compiler cache entries are shared between clones of the repository in different folders, and
# hold precompiled headers.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

BUILD=${QEL_TEST_BUILD:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_WERROR=ON
cmake --build "$BUILD" -j "$JOBS"
ln -sf "$BUILD/compile_commands.json" compile_commands.json

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A test that fails is run again, twice at most: the gRPC library's threads now and then trip the
# sanitizers' checks as a program ends.
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" --repeat until-pass:3)
