#!/usr/bin/env bash
# Configures a Ninja build tree: by default the one Release tree in build/ (tests and benchmarks
# included). Another tree and more cache options may follow:
#   scripts/configure.sh [build-dir [-DNAME=VALUE ...]]
# An existing tree is left alone when it already has these settings; it is configured again when
# an option differs, and made afresh when it was made by another generator or from another source.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The tree comes first: an option in its place would become a tree named after it.
case "${1:-}" in
    -*)
        echo "configure: the build tree comes first, then the options: scripts/configure.sh build '$1' ..." >&2
        exit 2
        ;;
esac
build="${1:-build}"
shift || true
case "$build" in /*) ;; *) build="$root/$build" ;; esac

generator="Ninja"
options=(-DCMAKE_BUILD_TYPE=Release "$@")
cache="$build/CMakeCache.txt"

for option in "${options[@]}"; do
    case "$option" in
        -D*=*) ;;
        *) echo "configure: options are -DNAME=VALUE, not '$option'" >&2; exit 2 ;;
    esac
done

# The value a cache entry holds, or nothing when the cache lacks it.
cached() {
    sed -n "s/^$1:[A-Z]*=//p" "$cache" | head -n 1
}

if [ -f "$cache" ]; then
    if [ "$(cached CMAKE_GENERATOR)" != "$generator" ] || [ "$(cached CMAKE_HOME_DIRECTORY)" != "$root" ]; then
        echo "configure: $build was made by another generator or from another source; making it afresh"
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    fi
fi

needed=0
if [ ! -f "$cache" ] || [ ! -f "$build/build.ninja" ]; then
    needed=1
else
    # The last value given for a name is the one cmake keeps (a caller's CMAKE_BUILD_TYPE
    # overrides the default Release), so only that one is compared.
    declare -A wanted=()
    for option in "${options[@]}"; do
        entry="${option#-D}"
        name="${entry%%=*}"
        name="${name%%:*}"
        wanted["$name"]="${entry#*=}"
    done
    for name in "${!wanted[@]}"; do
        if [ "$(cached "$name")" != "${wanted[$name]}" ]; then
            echo "configure: $name changes to '${wanted[$name]}'"
            needed=1
        fi
    done
fi

if [ "$needed" -eq 1 ]; then
    cmake -S "$root" -B "$build" -G "$generator" "${options[@]}"
fi
