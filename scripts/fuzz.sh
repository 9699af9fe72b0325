#!/usr/bin/env bash
# Fuzzes the program's parsers: builds the libFuzzer binaries of tests/fuzz with clang and the
# address and undefined-behaviour sanitizers in build-fuzz, then runs each for the given number
# of seconds (default 60) from its seed corpus and its kept regressions. A crash, a hang (an
# input taking over 10 s) or a leak fails the script; the input that did it is left in
# build-fuzz/fuzz-findings/<target>/ (crash-*, timeout-*, leak-*, oom-*): copy it into
# tests/fuzz/regressions/<target>/ so the normal tests replay it from then on.
#
#   scripts/fuzz.sh [seconds] [target ...]    targets: dbf ini document rtftable xml task
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(dbf ini document rtftable xml task)

# Besides the build's packages: clang, its fuzzer and sanitizer runtimes, and the symbolizer for
# readable stacks.
./scripts/deps.sh clang libclang-rt-14-dev llvm-14

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
build=$root/build-fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
  # Everything the targets link is instrumented for coverage and checked by the sanitizers;
  # only the fuzz binaries themselves link libFuzzer's main.
  flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAERIS_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

# The targets' temporary files on a memory file system when there is one (the document target
# syncs every document it writes); removed at the end.
tmpbase=/dev/shm
[ -d "$tmpbase" ] && [ -w "$tmpbase" ] || tmpbase=${TMPDIR:-/tmp}
export TMPDIR
TMPDIR=$(mktemp -d "$tmpbase/aeris-fuzz.XXXXXX")
trap 'rm -rf "$TMPDIR"' EXIT

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

failed=()
for t in "${targets[@]}"; do
  findings=$build/fuzz-findings/$t
  work=$build/fuzz-corpus/$t   # what the fuzzer adds; the kept corpus is only read
  mkdir -p "$findings" "$work" "$root/tests/fuzz/regressions/$t"
  echo "== $t: $seconds s"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$findings/" \
      "$work" "$root/tests/fuzz/corpus/$t" "$root/tests/fuzz/regressions/$t" >"$findings/log.txt" 2>&1; then
    failed+=("$t")
    echo "   FAILED: $(grep -m1 -E 'ERROR|SUMMARY|fault|Test unit written' "$findings/log.txt" || true)"
    echo "   input: $(ls -t "$findings" | grep -E '^(crash|timeout|leak|oom|slow-unit)-' | head -1 | sed "s|^|$findings/|")"
    echo "   log:   $findings/log.txt"
  else
    echo "   $(grep -E '^stat::number_of_executed_units' "$findings/log.txt" | sed 's/stat::number_of_executed_units: */runs: /')"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Знайдено помилки: ${failed[*]} (вхідні дані в $build/fuzz-findings/<target>/; збережіть їх у tests/fuzz/regressions/<target>/)"
  exit 1
fi
echo "Усі цілі пройшли без помилок."
