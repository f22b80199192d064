#!/usr/bin/env bash
# Sets up, builds and runs every test: the Linux build, the same under
# address and undefined-behaviour sanitizers, the Windows build under wine,
# the fuzzers, and the check against the real engine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh"
for step in linux sanitize windows fuzz engine; do
  echo "=== test step: $step"
  bash "$root/tools/test/$step.sh"
done
echo "=== all test steps passed"
