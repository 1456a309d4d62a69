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

unformatted=()
for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    if ! "$tool" --style=file "$file" | cmp -s - "$file"; then
        unformatted+=("$file")
    fi
done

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
