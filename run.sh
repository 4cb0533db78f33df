#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillex.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
scripts/install-deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built. Quillex needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); on a machine without one run it under a virtual display: xvfb-run -a build/bin/Quillex" >&2
  exit 1
fi
exec build/bin/Quillex
