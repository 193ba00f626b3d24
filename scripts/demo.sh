#!/usr/bin/env bash
# Builds Velmar and runs it on the demo configuration. Velmar runs in examples/, where
# the engine paths built into it (indicators/standard, strategies/standard,
# indicators/custom, strategies/custom) and the demo's broker folder are found. Only
# Velmar's own output reaches the terminal; its log goes to examples/velmar.log.
# An optional output file may be given; a relative one is taken from the caller's
# directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
args=()
for a in "$@"; do args+=("$(realpath -m -- "$a")"); done
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target Velmar -j"$(nproc)" >/dev/null
cd "$root/examples"
exec "$root/build/velmar/Velmar" demo.ini ${args[@]+"${args[@]}"}
