#!/usr/bin/env bash
# Builds everything (deliverables, tests, benchmarks), runs the whole test suite and checks that
# the code follows .clang-format (scripts/format.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh"

# The layout check first (it takes seconds); its verdict is given once the tests have run.
format_status=0
"$root/scripts/format.sh" || format_status=$?

phase_start=$SECONDS
cmake --build "$root/build" --parallel "$(nproc)"
echo "test.sh: build took $((SECONDS - phase_start)) s on $(nproc) cores"

# --no-tests=error: a build that made no test programs fails instead of passing empty.
ctest_cmd=(ctest --test-dir "$root/build" --output-on-failure --no-tests=error --parallel "$(nproc)")
phase_start=$SECONDS
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a "${ctest_cmd[@]}"
else
    "${ctest_cmd[@]}"
fi
echo "test.sh: tests took $((SECONDS - phase_start)) s"

exit "$format_status"
