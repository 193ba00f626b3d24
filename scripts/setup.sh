#!/usr/bin/env bash
# Installs everything the build, the tests and the benchmarks need, from Debian's packages only.
# Idempotent: packages already present are left alone.
set -euo pipefail
pkgs=(g++ cmake make pkg-config
      libboost-dev libboost-filesystem-dev
      liblog4cplus-dev liblua5.4-dev duktape-dev
      libgtest-dev libgmock-dev libbenchmark-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
