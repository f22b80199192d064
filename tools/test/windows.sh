#!/usr/bin/env bash
# Filled in by its own work.
set -euo pipefail
echo "windows: nothing yet"
