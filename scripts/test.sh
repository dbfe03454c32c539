#!/usr/bin/env bash
# Builds veldrim64 (optimised, and a debug build with AddressSanitizer and UndefinedBehaviorSanitizer)
# and veldrim32 for Linux and runs the whole test suite against each of them; cross-builds
# veldrim64.exe and veldrim32.exe with their unit tests and runs those and the end-to-end suite
# under Wine as a Greek Windows; then runs each fuzz target for a bounded time (FUZZ_SECONDS,
# default 60). First of all, every C++ source must be laid out as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh
for preset in debug64 release64 release32; do
  echo "=== $preset ==="
  cmake --workflow --preset "$preset"
done
scripts/test-windows.sh
scripts/fuzz.sh
