#!/usr/bin/env bash
# The Linux build and its tests; then a plain Release build, as one is made
# without the project's scripts, which must build (its warnings are the
# compiler's to show; the build above turns them into errors).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bash "$root/tools/build.sh" "$root/build/linux"
ctest --test-dir "$root/build/linux" --output-on-failure -j "$(nproc)"

cmake -S "$root" -B "$root/build/plain-release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/plain-release" --parallel "$(nproc)" >/dev/null
