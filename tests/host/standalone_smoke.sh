#!/usr/bin/env bash
# Starts the standalone application (no audio device is needed), lets it run a few seconds,
# then interrupts it as a user's Ctrl+C would and expects a clean exit.
#   standalone_smoke.sh <path to the standalone program>
set -u
app="$1"

if [ -z "${DISPLAY:-}" ]; then
    if command -v xvfb-run >/dev/null; then
        exec xvfb-run -a "$0" "$@"
    fi
    echo "no display and no xvfb-run" >&2
    exit 1
fi

"$app" &
pid=$!

sleep 4
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "the standalone ended by itself while starting (status $?)" >&2
    exit 1
fi

kill -INT "$pid"
for _ in $(seq 1 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        echo "the standalone quit with status $status"
        exit "$status"
    fi
    sleep 0.1
done

echo "the standalone did not quit within 20 seconds of the interrupt" >&2
kill -KILL "$pid"
exit 1
