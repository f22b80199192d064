#!/usr/bin/env bash
# The Linux build and its tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bash "$root/tools/build.sh" "$root/build/linux"
ctest --test-dir "$root/build/linux" --output-on-failure -j "$(nproc)"
