#!/usr/bin/env bash
# The sanitizer build: the whole program and its tests built with the address and
# undefined-behaviour sanitizers in build-asan, then every test run there by ctest. A memory
# error, undefined behaviour or a leak of the program's own fails the test that met it and so
# the script. Extra arguments go to ctest (e.g. -R exchange_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./scripts/deps.sh

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
# The embedded database client keeps some of its memory to the end of the process: only its
# own leaks are suppressed (tests/fuzz/lsan.supp). A preloaded library of injected failures
# comes before the sanitizer's runtime, which is fine for the tests that use it. The build's own
# tools (the template databases) run under the sanitizers too.
# The leak check's own tracer of this compiler's runtime crashes on the dynamic thread-local blocks
# it learns of through __tls_get_addr in some window tests (a block with a bogus range); without
# that interception it scans the threads as before and the leak check stands.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:verify_asan_link_order=0:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f build-asan/CMakeCache.txt ]; then
  # C++ only: the C library of injected file failures is preloaded into the tests' children
  # and must not bring a second sanitizer runtime with it.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAERIS_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build build-asan --parallel "$(nproc)"

cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure "$@"
