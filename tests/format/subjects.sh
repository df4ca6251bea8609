#!/bin/bash
# Commit subjects stay within 72 characters (git log --oneline, a mail's
# subject, a narrow terminal); the rest of a message goes in its body.
# Commits up to SINCE were written before the limit and are left as they
# are: history is not rewritten. Outside a git checkout, or in a shallow
# clone that lacks SINCE, the check is skipped (status 77).
#   subjects.sh SOURCE_DIR
set -uo pipefail
SRC=$(realpath "${1:?usage: subjects.sh SOURCE_DIR}")
SINCE=fd94898544a5c6005f4234b978b0d1815a2f27cf
LIMIT=72

git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "SKIP: $SRC is not a git checkout"
    exit 77
}
git -C "$SRC" cat-file -e "$SINCE^{commit}" 2>/dev/null || {
    echo "SKIP: the history lacks ${SINCE:0:12} (a shallow clone?)"
    exit 77
}
# Characters, not bytes (bash counts them in a UTF-8 locale): a subject
# may name Є or №.
export LC_ALL=C.UTF-8
long=""
while IFS=$'\t' read -r hash subject; do
    [ "${#subject}" -le "$LIMIT" ] || long+="    $hash (${#subject}): $subject"$'\n'
done < <(git -C "$SRC" log --format='%h%x09%s' "$SINCE..HEAD")
count=$(git -C "$SRC" rev-list --count "$SINCE..HEAD")
if [ -n "$long" ]; then
    echo "FAIL: these subjects are longer than $LIMIT characters; put the rest in the body"
    echo "(git commit --amend, or git rebase -i for an older one not yet shared):"
    printf '%s' "$long"
    exit 1
fi
echo "PASS: $count subjects since ${SINCE:0:12} are at most $LIMIT characters"
