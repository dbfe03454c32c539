#!/usr/bin/env bash
# Cross-builds veldrim64.exe and veldrim32.exe with their unit-test programs, runs the unit tests
# under Wine and then the end-to-end suite against each program, in a fresh Wine prefix of a
# Greek Windows (code pages 1253 and 737). Needs the end-to-end test programs of the release64
# build and the locale el_GR.UTF-8 (scripts/setup.sh generates it).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/release64/tests/e2e/e2e_dialogue ] || cmake --workflow --preset release64

# Wine takes its code pages from the locale: Greek gives ANSI 1253 and OEM 737, as on the users'
# machines. Without the locale Wine would quietly fall back to 1252 and 437.
if ! locale -a 2>/dev/null | grep -qix 'el_GR\.utf-\?8'; then
  echo "the locale el_GR.UTF-8 is missing: run scripts/setup.sh" >&2
  exit 1
fi
export LANG=el_GR.UTF-8 LC_ALL=el_GR.UTF-8
export WINEPREFIX="$PWD/build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installers in the fresh prefix
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One server for all the runs, and the prefix's services started here: started by a test's
# first run they would hold that test's output streams open, and ctest would wait for them.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineboot -i </dev/null >/dev/null 2>&1

status=0
for preset in windows64 windows32; do
  echo "=== $preset: build and unit tests under Wine ==="
  cmake --workflow --preset "$preset" || status=1
done

for exe in build/windows64/veldrim64.exe build/windows32/veldrim32.exe; do
  for suite in build/release64/tests/e2e/e2e_*; do
    [[ -x "$suite" && "$suite" != *.cmake ]] || continue
    echo "=== $(basename "$exe") under Wine: $(basename "$suite") ==="
    VELDRIM_PROGRAM="$PWD/$exe" VELDRIM_RUNNER=wine VELDRIM_HOLD_OPEN="$PWD/build/windows64/tests/windows/hold_open.exe" \
      "$suite" --gtest_brief=1 || status=1
  done
done
exit $status
