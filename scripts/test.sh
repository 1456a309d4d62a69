#!/usr/bin/env bash
# Builds everything (deliverables, tests, benchmarks), runs the whole test suite and checks that
# the code follows .clang-format (scripts/format.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VYRA_JOBS:-$(nproc)}"
"$root/scripts/install-deps.sh"
# The presets (CMakePresets.json) are read from the source folder.
cd "$root"
# The Release tree build/ (Ninja, ccache when it is there).
cmake --preset release

# The layout check first (a few seconds: 4-6 s on 2 busy cores); its verdict is given once the
# tests have run.
format_status=0
"$root/scripts/format.sh" || format_status=$?

phase_start=$SECONDS
cmake --build --preset release --parallel "$jobs"
echo "test.sh: build took $((SECONDS - phase_start)) s on $jobs cores"

# The preset shows a failing test's output, and fails when the build made no test programs.
ctest_cmd=(ctest --preset release --parallel "$jobs")
phase_start=$SECONDS
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a "${ctest_cmd[@]}"
else
    "${ctest_cmd[@]}"
fi
echo "test.sh: tests took $((SECONDS - phase_start)) s"

exit "$format_status"
