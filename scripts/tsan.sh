#!/usr/bin/env bash
# The ThreadSanitizer pass: builds every test program that needs no plug-in host or window (the
# DSP and processor layers' tests, target unit_tests) with -fsanitize=thread in build-tsan, and
# runs them. A data race the sanitizer reports fails its test. Nothing is suppressed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VYRA_JOBS:-$(nproc)}"
"$root/scripts/install-deps.sh"

flags="-fsanitize=thread -fno-omit-frame-pointer"
"$root/scripts/configure.sh" build-tsan \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS=$flags" \
    "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" \
    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread" \
    "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread" \
    -DVYRA_BUILD_BENCH=OFF
cmake --build "$root/build-tsan" --parallel "$jobs" --target unit_tests

# The processor's tests make editors and timers: give them a display when there is none.
ctest_cmd=(ctest --test-dir "$root/build-tsan" -L "^(dsp|processor)$" --no-tests=error --output-on-failure --parallel "$jobs")
export TSAN_OPTIONS="${TSAN_OPTIONS:-second_deadlock_stack=1 history_size=4}"
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a "${ctest_cmd[@]}"
else
    "${ctest_cmd[@]}"
fi
