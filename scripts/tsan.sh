#!/usr/bin/env bash
# The ThreadSanitizer pass: builds the test programs that run more than one thread (target
# thread_tests: the processor layer's, and the DSP layer's that hold a hand-over or snapshot test)
# with -fsanitize=thread in build-tsan, and runs every processor-layer test and the DSP layer's
# threaded ones. A data race the sanitizer reports fails its test. Nothing is suppressed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VYRA_JOBS:-$(nproc)}"
"$root/scripts/install-deps.sh"

# Line tables (-g1) are all a report needs for its stacks (functions, files, lines); full debug
# information makes every file that includes JUCE take half as long again to compile and link.
# GCC warns that ThreadSanitizer does not model a standalone fence (the sequence counter's): that
# warning stays a warning here; every other one fails the build as in the Release tree.
flags="-fsanitize=thread -fno-omit-frame-pointer -Wno-error=tsan"
"$root/scripts/configure.sh" build-tsan \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS=$flags" \
    "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" \
    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread" \
    "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread" \
    -DVYRA_BUILD_BENCH=OFF
phase_start=$SECONDS
cmake --build "$root/build-tsan" --parallel "$jobs" --target thread_tests
echo "tsan.sh: build took $((SECONDS - phase_start)) s on $jobs cores"

# The DSP layer starts no thread of its own: of its tests, only these suites run a second thread
# (the hand-over lock, the sequence counter, the engine's snapshot read while the audio thread
# plays). A DSP-layer test that starts a thread adds its suite here.
dsp_thread_suites="HandOver|SequenceCounter|EngineSnapshot"

# The processor's tests make editors and timers: give them a display when there is none.
ctest_base=(ctest --test-dir "$root/build-tsan" --no-tests=error --output-on-failure --parallel "$jobs")
export TSAN_OPTIONS="${TSAN_OPTIONS:-second_deadlock_stack=1 history_size=4}"
run_tests() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a "${ctest_base[@]}" "$@"
    else
        "${ctest_base[@]}" "$@"
    fi
}
status=0
phase_start=$SECONDS
run_tests -L "^processor$" || status=$?
run_tests -L "^dsp$" -R "^(${dsp_thread_suites})\." || status=$?
echo "tsan.sh: tests took $((SECONDS - phase_start)) s"
exit "$status"
