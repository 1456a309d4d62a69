#!/usr/bin/env bash
# The ThreadSanitizer pass: builds the test programs of target thread_tests (the processor layer's,
# processor_tests, presets_tests and realtime_tests, and dsp_thread_tests, the DSP layer's hand-over
# and snapshot test files alone; see tests/CMakeLists.txt) with -fsanitize=thread in build-tsan,
# and runs every test there. A data race the sanitizer reports fails its test. Nothing is suppressed.
# The tree, its flags, the target and the test selection are the preset named tsan in
# CMakePresets.json.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VYRA_JOBS:-$(nproc)}"
"$root/scripts/install-deps.sh"
cd "$root"

cmake --preset tsan
phase_start=$SECONDS
cmake --build --preset tsan --parallel "$jobs"
echo "tsan.sh: build took $((SECONDS - phase_start)) s on $jobs cores"

# The processor's tests make editors and timers: give them a display when there is none.
run_tests() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a ctest --parallel "$jobs" "$@"
    else
        ctest --parallel "$jobs" "$@"
    fi
}
status=0
phase_start=$SECONDS
run_tests --preset tsan || status=$?
echo "tsan.sh: tests took $((SECONDS - phase_start)) s"
exit "$status"
