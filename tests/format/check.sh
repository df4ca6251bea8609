#!/bin/bash
# The tracked C++ files against .clang-format, as clang-format FORMATTED_WITH
# formats them: names the files that disagree. Another major version of
# clang-format formats some lines otherwise, so with none of that version
# the check is skipped (status 77), and so it is outside a git checkout,
# where the tracked files are not known.
#   check.sh SOURCE_DIR
set -uo pipefail
SRC=$(realpath "${1:?usage: check.sh SOURCE_DIR}")
FORMATTED_WITH=14

skip() {
    echo "SKIP: $*"
    exit 77
}

major() { "$1" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9][0-9]*\)\..*/\1/p' | head -n 1; }
TOOL=""
found=""
for t in "clang-format-$FORMATTED_WITH" clang-format; do
    command -v "$t" >/dev/null 2>&1 || continue
    v=$(major "$t")
    if [ "$v" = "$FORMATTED_WITH" ]; then
        TOOL=$t
        break
    fi
    found="$found $t is version ${v:-unknown};"
done
[ -n "$TOOL" ] || {
    [ -n "$found" ] || skip "no clang-format on PATH (the tree is formatted with clang-format $FORMATTED_WITH)"
    skip "the tree is formatted with clang-format $FORMATTED_WITH, and others format differently:${found%;}"
}
git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    skip "$SRC is not a git checkout: which files are tracked is not known"

mapfile -t files < <(git -C "$SRC" ls-files -- '*.cpp' '*.h')
[ "${#files[@]}" -gt 0 ] || { echo "FAIL: git lists no C++ files in $SRC"; exit 1; }

cd "$SRC" || exit 1
said=$("$TOOL" --dry-run --Werror "${files[@]}" 2>&1)
status=$?
disagree=$(printf '%s\n' "$said" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ "$status" -eq 0 ] && [ -z "$disagree" ]; then
    echo "PASS: ${#files[@]} files follow .clang-format ($TOOL)"
    exit 0
fi
if [ -z "$disagree" ]; then
    echo "FAIL: $TOOL --dry-run stopped with status $status:"
    printf '%s\n' "$said" | head -n 20 | sed 's/^/    /'
    exit 1
fi
echo "FAIL: these files disagree with .clang-format; \`$TOOL -i FILE\` formats one"
echo "(fence a table laid out by hand with // clang-format off / on):"
printf '%s\n' "$disagree" | sed 's/^/    /'
echo "the first places:"
printf '%s\n' "$said" | grep ': error: ' | head -n 10 | sed 's/^/    /'
exit 1
