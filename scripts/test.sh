#!/usr/bin/env bash
# Builds veldrim64 (optimised, and a debug build with AddressSanitizer and UndefinedBehaviorSanitizer)
# and veldrim32, and runs the whole test suite against each of them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for preset in debug64 release64 release32; do
  echo "=== $preset ==="
  cmake --workflow --preset "$preset"
done
