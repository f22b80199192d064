#!/usr/bin/env bash
# Sets up, builds and starts the installer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh" "$root/build/linux"
exec "$root/build/linux/program/src/main/vornelka-arabic-installer"
