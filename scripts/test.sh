#!/usr/bin/env bash
# Builds everything (deliverables, tests, benchmarks) and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh"
cmake --build "$root/build" --parallel "$(nproc)"

# --no-tests=error: a build that made no test programs fails instead of passing empty.
ctest_cmd=(ctest --test-dir "$root/build" --output-on-failure --no-tests=error --parallel "$(nproc)")
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a "${ctest_cmd[@]}"
else
    "${ctest_cmd[@]}"
fi
