#!/usr/bin/env bash
# Checks that every C++ file of the project (tracked or new, not ignored) is laid out as
# .clang-format says, and lists those that are not; with --fix, lays them out.
#   scripts/format.sh          check (CI runs this from scripts/test.sh)
#   scripts/format.sh --fix    rewrite the files that differ
# The style needs clang-format 14, Debian 12's `clang-format` (another version lays some
# constructs out differently).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

fix=0
case "${1:-}" in
    "") ;;
    --fix) fix=1 ;;
    *) echo "usage: scripts/format.sh [--fix]" >&2; exit 2 ;;
esac

tool="${CLANG_FORMAT:-clang-format}"
if ! command -v "$tool" >/dev/null; then
    echo "format: $tool not found (scripts/install-deps.sh installs it)" >&2
    exit 2
fi
version="$("$tool" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')"
if [ "$version" != "14" ]; then
    echo "format: warning: $tool is version ${version:-unknown}, the style is checked with 14" >&2
fi

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)

# Starting clang-format costs far more than laying out one file, so the files go to it in
# batches, on every core this may run on (VYRA_JOBS caps them). A batch it finds clean is clean; the files of any
# other batch are each laid out and compared with what is on disk, which gives the verdict.
check_batch() {
    set -o pipefail
    "$tool" --style=file --dry-run --Werror "$@" >/dev/null 2>&1 && return 0
    for file in "$@"; do
        "$tool" --style=file "$file" | cmp -s - "$file" || printf '%s\n' "$file"
    done
    return 0
}
export -f check_batch
export tool

present=()
for file in "${files[@]}"; do
    if [ -f "$file" ]; then present+=("$file"); fi
done
unformatted=()
if [ ${#present[@]} -gt 0 ]; then
    differing="$(printf '%s\0' "${present[@]}" | xargs -0 -n 16 -P "${VYRA_JOBS:-$(nproc)}" bash -c 'check_batch "$@"' check_batch)"
    mapfile -t unformatted < <(printf '%s' "$differing" | sort -u)
fi

if [ ${#unformatted[@]} -eq 0 ]; then
    echo "format: all ${#files[@]} files follow .clang-format"
    exit 0
fi

if [ "$fix" -eq 1 ]; then
    "$tool" --style=file -i "${unformatted[@]}"
    printf 'format: laid out %s\n' "${unformatted[@]}"
    exit 0
fi

echo "format: these files do not follow .clang-format (scripts/format.sh --fix lays them out):"
printf '  %s\n' "${unformatted[@]}"
exit 1
