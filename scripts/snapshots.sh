#!/usr/bin/env bash
# Builds the snapshot tool and paints every view of the look in each skin into build/snapshots/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset release
cmake --build --preset release --parallel 4 --target ui_snapshots
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    xvfb-run -a "$root/build/tests/snapshots/ui_snapshots" build/snapshots
else
    "$root/build/tests/snapshots/ui_snapshots" build/snapshots
fi
