#!/usr/bin/env bash
# The fuzzers: the package reader (with the "pck" section lookup), the
# rebuild of what the reader accepts (read back and rebuilt again), and the
# command bridge's argument extraction, built with clang, libFuzzer and the
# address and undefined-behaviour sanitizers. Each first replays its kept
# crashers (program/fuzz/regressions/<target>/), then fuzzes for
# FUZZ_SECONDS (60) from its seeds (program/fuzz/corpus/<target>/) and what
# earlier runs found (build/fuzz/corpus/<target>/). A crash, a sanitizer
# report, a leak, a hang (an input that takes over 10 s) or an allocation
# over 64 MiB fails the step; the input that did it is left in
# build/fuzz/artifacts/<target>/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-60}"
targets=(pck_reader pck_rebuild command_arguments)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSI_WERROR=ON \
  -DVSI_FUZZ=ON -DVSI_BUILD_TESTS=OFF -DVSI_SANITIZE=ON \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --target "${targets[@]/#/vsi_fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 -max_len=4096)

for target in "${targets[@]}"; do
  fuzzer="$build/program/fuzz/vsi_fuzz_$target"
  regressions="$root/program/fuzz/regressions/$target"
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"

  mapfile -t kept < <(find "$regressions" -type f ! -name '*.md' 2>/dev/null | sort)
  if ((${#kept[@]})); then
    if ! "$fuzzer" "${limits[@]}" "${kept[@]}" >"$log" 2>&1; then
      tail -n 40 "$log"
      echo "fuzz: $target fails on a kept crasher (log: $log)" >&2
      exit 1
    fi
  fi

  if ! timeout $((seconds + 120)) "$fuzzer" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "$root/program/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -v '# Uses:' "$log" | tail -n 60
    echo "fuzz: $target found a fault; the input is in $artifacts (log: $log)" >&2
    exit 1
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1)"
  echo "fuzz: $target: ${#kept[@]} kept crashers replayed, $runs executions in ${seconds} s, $coverage, corpus $(find "$corpus" -type f | wc -l) inputs"
done
