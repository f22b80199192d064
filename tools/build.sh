#!/usr/bin/env bash
# Configures and builds one configuration: tools/build.sh <folder> [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; shift
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSI_WERROR=ON "$@" >/dev/null
cmake --build "$dir"
