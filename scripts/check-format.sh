#!/usr/bin/env bash
# Fails when a C++ source is not laid out as .clang-format says; `clang-format -i` on the files it
# names mends them.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.hpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "every C++ source is formatted"
