#!/usr/bin/env bash
# Builds Velmar and runs it on the demo configuration. Only Velmar's own output
# reaches the terminal; its log goes to velmar.log in the repository root.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target Velmar -j"$(nproc)" >/dev/null
exec ./build/velmar/Velmar examples/demo.ini "$@"
