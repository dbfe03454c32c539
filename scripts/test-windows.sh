#!/usr/bin/env bash
# Cross-builds veldrim64.exe and veldrim32.exe and runs the end-to-end suite against each under
# Wine, in a fresh Wine prefix. Needs the end-to-end test programs of the release64 build.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in windows64 windows32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
[ -x build/release64/tests/e2e/e2e_dialogue ] || cmake --workflow --preset release64

export WINEPREFIX="$PWD/build/wineprefix"
export WINEDEBUG=-all
export LANG=el_GR.UTF-8   # a Greek Windows: file names in code page 1253
unset LC_ALL
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installers in the fresh prefix
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -p 2>/dev/null || true  # one server for all the runs
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

status=0
for exe in build/windows64/veldrim64.exe build/windows32/veldrim32.exe; do
  for suite in build/release64/tests/e2e/e2e_*; do
    [[ -x "$suite" && "$suite" != *.cmake ]] || continue
    echo "=== $(basename "$exe") under Wine: $(basename "$suite") ==="
    VELDRIM_PROGRAM="$PWD/$exe" VELDRIM_RUNNER=wine VELDRIM_HOLD_OPEN="$PWD/build/windows64/tests/windows/hold_open.exe" \
      "$suite" --gtest_brief=1 || status=1
  done
done
exit $status
