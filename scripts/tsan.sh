#!/usr/bin/env bash
# The ThreadSanitizer pass: builds the test programs that run more than one thread (target
# thread_tests: the processor layer's, and the DSP layer's that hold a hand-over or snapshot test)
# with -fsanitize=thread in build-tsan, and runs every processor-layer test and the DSP layer's
# threaded ones. A data race the sanitizer reports fails its test. Nothing is suppressed.
# The tree, its flags, the target and the two test selections are the presets named tsan and
# tsan-dsp in CMakePresets.json.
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
run_tests --preset tsan-dsp || status=$?
echo "tsan.sh: tests took $((SECONDS - phase_start)) s"
exit "$status"
