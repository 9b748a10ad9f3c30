#!/usr/bin/env bash
# Builds Tabulon and runs every test: the core, the command-line tool and the
# desktop program (on Qt's offscreen platform, so no display is needed).
#   tools/test.sh              the normal build, in build/
#   tools/test.sh --sanitize   a build with address and undefined-behaviour checks, in build-asan/
#   tools/test.sh --threads    the core and command-line tests in a build with the thread
#                              sanitizer, in build-tsan/ (Qt is not built for it)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${1:-} == --sanitize ]]; then
  bash "$here/tools/build.sh" "$here/build-asan" -DTABULON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  ctest --test-dir "$here/build-asan" --output-on-failure -j "$(nproc)"
elif [[ ${1:-} == --threads ]]; then
  bash "$here/tools/build.sh" "$here/build-tsan" -DTABULON_SANITIZE_THREADS=ON -DTABULON_GUI=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
  ctest --test-dir "$here/build-tsan" --output-on-failure -j "$(nproc)"
else
  bash "$here/tools/build.sh" "$here/build"
  ctest --test-dir "$here/build" --output-on-failure -j "$(nproc)"
fi
