#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (FUZZ_SECONDS, default
# 60) on a copy of its seed corpus. A crash, a hang (over 10 s on one input) or a sanitizer report
# fails the script and leaves the input that caused it in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
findings=build/fuzz/findings
mkdir -p "$findings"
for target in free_read fixed_read whole_run; do
  work=$(mktemp -d)
  cp tests/fuzz/corpus/$target/* "$work"/
  echo "=== fuzz_$target for ${seconds}s ==="
  if ! build/fuzz/tests/fuzz/fuzz_$target "$work" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$findings/${target}-" -print_final_stats=1 \
      > "$findings/$target.log" 2>&1; then
    tail -40 "$findings/$target.log"
    echo "fuzz_$target found a failure; its input is in $findings"
    exit 1
  fi
  grep -a -E '^(Done|stat::number_of_executed_units)' "$findings/$target.log" || true
  rm -rf "$work"
done
