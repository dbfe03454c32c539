#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test the programs: the Linux builds
# (g++ with multilib), the fuzz build (clang with its runtime), the Windows cross builds
# (MinGW-w64) and Wine to run them, with the Greek locale that Wine takes its code pages from.
# SETUP_MINIMAL=1 installs only what the Linux build needs.
set -euo pipefail

packages=(cmake make g++ g++-multilib googletest clang-format git)
if [ "${SETUP_MINIMAL:-0}" != 1 ]; then
  packages+=(clang libclang-rt-14-dev g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386
    locales)
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

# Wine takes its locale, and so its ANSI and OEM code pages (1253 and 737 for Greek), from the
# Linux locale, which has to exist for that.
if [ "${SETUP_MINIMAL:-0}" != 1 ] && ! locale -a 2>/dev/null | grep -qix 'el_GR\.utf-\?8'; then
  echo "generating the locale el_GR.UTF-8"
  $sudo localedef -i el_GR -f UTF-8 el_GR.UTF-8
fi
