#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillex.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
scripts/install-deps.sh
scripts/build.sh
if [ -x build/bin/Quillex ]; then
  exec build/bin/Quillex
fi
echo "Built. The Quillex window is not part of this build yet; the worker is build/bin/Tovo."
