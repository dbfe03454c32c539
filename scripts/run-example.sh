#!/usr/bin/env bash
# Builds veldrim64 and runs it on the example data file, answering the dialogue from
# examples/answers.txt, in the folder example-run/.
set -euo pipefail
cd "$(dirname "$0")/.."
SETUP_MINIMAL=1 scripts/setup.sh
cmake --preset release64 >/dev/null
cmake --build --preset release64 --target veldrim64
rm -rf example-run
mkdir example-run
cp examples/duplicates.csv example-run/
cd example-run
console=$(mktemp)
set +e
../build/release64/veldrim64 < ../examples/answers.txt > "$console"
status=$?
set -e
echo "=== the console (code page 737, shown as UTF-8) ==="
iconv -f CP737 -t UTF-8 "$console" | tr -d '\r'
rm -f "$console"
echo "exit status: $status"
echo
echo "The reports are in $(pwd):"
ls -l
echo
echo "=== resultsX.txt (Windows-1253, shown as UTF-8) ==="
iconv -f WINDOWS-1253 -t UTF-8 resultsX.txt | tr -d '\r'
exit $status
