#!/usr/bin/env bash
# Installs the Debian packages that building and testing ZARN need, when any is missing.
# Quiet when everything is present; uses sudo when not run as root.
set -euo pipefail

# With the argument "fuzz": what make fuzz needs, clang and its libFuzzer; with "format", what make
# format needs, clang-format.
need=(g++ cmake make pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
      libsqlite3-dev sqlite3 nlohmann-json3-dev man-db tmux screen locales xterm rxvt-unicode kitty
      x11-apps xvfb xdotool libcairo2-dev fonts-dejavu-core poppler-utils cups-daemon cups-client)
[ "${1:-}" = fuzz ] && need+=(clang libclang-rt-dev)
[ "${1:-}" = format ] && need+=(clang-format)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
