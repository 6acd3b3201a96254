#!/usr/bin/env bash
# Everything the tests need on a fresh machine: packages, a build, then every test; finally the
# call-lifetime tests again under AddressSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
JOBS=$(nproc 2>/dev/null || echo 2)
# Compiler cache entries are shared between clones of the repository in different folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
ln -sf build/compile_commands.json compile_commands.json
(cd build && ctest --output-on-failure -j "$JOBS")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=OFF
cmake --build build-asan -j "$JOBS" --target tst_call_lifetime
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" \
  ctest --output-on-failure -R 'tst_call_lifetime')

# ---------------------------------------------------------------- health-data screens under ASan
# The health-card page closed while its call is in flight, and the editors whose buttons remove
# the rows they sit in.
cmake --build build-asan -j "$JOBS" --target tst_card_page tst_awe_editors
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" \
  ctest --output-on-failure -R 'tst_card_page|tst_awe_editors')
