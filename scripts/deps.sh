#!/usr/bin/env bash
# Installs the Debian packages Quorvan needs when they are missing.
# Usage: scripts/deps.sh build|test
set -euo pipefail

packages=(cmake g++ make pkg-config libncurses-dev libx11-dev libxft-dev libfontconfig-dev
          fonts-liberation2 libmicrohttpd-dev)
# The BPF process source: libbpf, bpftool for vmlinux.h and the skeleton, clang for the program.
packages+=(libbpf-dev bpftool clang)
# The desktop display's window icon is rendered from its SVG when the program is built.
packages+=(librsvg2-bin libpng-dev)
if [ "${1:-build}" = test ]; then
  # The desktop display's tests run on an X server of their own and press keys through XTest.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev tmux xvfb libxtst-dev)
  # They run under a window manager too.
  packages+=(openbox)
  # The format check and clang-tidy.
  packages+=(clang-format-14 clang-tidy-14)
  # Where clang is here, the fuzz targets run too; they need its fuzzer runtime.
  if command -v clang++ >/dev/null; then
    packages+=("libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev")
  fi
  # The install test checks the desktop entry with desktop-file-validate.
  packages+=(desktop-file-utils)
  # A face with the characters of Chinese, for the desktop display's fallback between faces.
  packages+=(fonts-droid-fallback)
  # The exporter's tests: Prometheus, promtool and node_exporter run against it, driven
  # from Python.
  packages+=(prometheus prometheus-node-exporter python3)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Quorvan needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root, then run this command again:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]} ..."
export DEBIAN_FRONTEND=noninteractive
apt-get install -y "${missing[@]}" >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y "${missing[@]}"; }
