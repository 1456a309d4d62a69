#!/usr/bin/env bash
# Holds docs/behaviour.md to the tests it names: every guarantee (a "- " item) names at least one
# test as `Suite.Name`, every `file.cpp` it names is a file under tests/, every `Suite.Name`
# (or `Suite.*`) after it is a TEST, TEST_F or TEST_P of that file, and every file named is
# followed by at least one of its tests. Lists each reference that is not so and fails.
#   behaviour_references.sh [doc] [tests folder]    (defaults: docs/behaviour.md, tests/)
# Needs only bash, GNU grep and awk, so it runs wherever the build does.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
doc="${1:-$root/docs/behaviour.md}"
tests="${2:-$root/tests}"

for needed in "$doc" "$tests"; do
    if [ ! -e "$needed" ]; then
        echo "behaviour_references: $needed not found" >&2
        exit 2
    fi
done

# Every test, one a line: <file below tests/> <suite> <name>. GoogleTest's macros stand on one
# line each in this project, with the suite and the name as their first two arguments.
index="$(cd "$tests" && grep -rnE --include='*.cpp' '^\s*TEST(_F|_P)?\s*\(\s*\w+\s*,\s*\w+\s*\)' . \
    | sed -E 's#^\./([^:]+):[0-9]+:\s*TEST(_F|_P)?\s*\(\s*(\w+)\s*,\s*(\w+)\s*\).*#\1 \3 \4#')"
if [ -z "$index" ]; then
    echo "behaviour_references: no test found under $tests" >&2
    exit 2
fi

docName="$(basename "$doc")"
awk -v doc="$docName" '
    # First input: the index of tests.
    FNR == NR { test[$1 " " $2 "." $3] = 1; suite[$1 " " $2] = 1; files[$1] = 1; next }

    function fail(line, message) { printf "%s:%d: %s\n", doc, line, message; ++failures }

    # Ends the guarantee begun at line `start`: it must have named a test, and its last file one
    # of the tests in that file.
    function endGuarantee() {
        if (start == 0) return
        if (file != "" && !fileHasTest) fail(fileLine, "`" file "` names none of its tests as `Suite.Name`")
        else if (tests == 0) fail(start, "the guarantee names no test as `Suite.Name`")
        start = 0; file = ""; tests = 0
    }

    function reference(token, line) {
        if (token ~ /^[A-Za-z0-9_\/]+\.cpp$/ && token !~ /^src\//) {
            if (file != "" && !fileHasTest) fail(fileLine, "`" file "` names none of its tests as `Suite.Name`")
            file = token; fileLine = line; fileHasTest = 0
            if (!(token in files)) fail(line, "`" token "` is no test file under tests/")
            return
        }
        if (token !~ /^[A-Z][A-Za-z0-9_]*\.([A-Za-z0-9_]+|\*)$/) return
        ++tests
        if (file == "") { fail(line, "`" token "` follows no file"); return }
        fileHasTest = 1
        if (!(file in files)) return
        if (token ~ /\.\*$/) {
            if (!((file " " substr(token, 1, length(token) - 2)) in suite)) fail(line, "`" token "`: no such suite in `" file "`")
        } else if (!((file " " token) in test)) fail(line, "`" token "` is no test in `" file "`")
    }

    /^#/ || /^[ \t]*$/ { endGuarantee(); next }
    /^- / { endGuarantee(); start = FNR }
    start == 0 { next }
    {
        rest = $0
        while (match(rest, /`[^`]+`/)) {
            reference(substr(rest, RSTART + 1, RLENGTH - 2), FNR)
            rest = substr(rest, RSTART + RLENGTH)
        }
    }
    END {
        endGuarantee()
        if (failures > 0) { printf "%s: %d test references are not so (files are under tests/)\n", doc, failures; exit 1 }
        printf "%s: every guarantee names tests that exist where it says\n", doc
    }
' <(printf '%s\n' "$index") "$doc"
