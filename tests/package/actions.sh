#!/bin/sh
# The desktop entry's actions as a menu starts them: each is named in
# English and in Russian, and its command is the game with arguments the
# game takes (a refused one would end it at once, unseen, from a menu).
#   actions.sh path/to/razgadka.desktop path/to/razgadka
set -u
desktop=${1:?usage: actions.sh path/to/razgadka.desktop path/to/razgadka}
bin=${2:?usage: actions.sh path/to/razgadka.desktop path/to/razgadka}
failed=0
fail() { echo "FAIL: $*"; failed=1; }

actions=$(sed -n 's/^Actions=//p' "$desktop" | tr ';' ' ')
[ -n "$actions" ] || fail "the entry has actions"
for action in $actions; do
    # The lines of the action's group, up to the next group.
    group=$(awk -v g="[Desktop Action $action]" '$0 == g { on = 1; next } /^\[/ { on = 0 } on' "$desktop")
    for key in Name 'Name[ru]'; do
        echo "$group" | awk -F= -v k="$key" '$1 == k && $2 != "" { found = 1 } END { exit !found }' ||
            fail "$action: no $key"
    done
    exec_line=$(echo "$group" | sed -n 's/^Exec=//p')
    case $exec_line in
        "razgadka "*) ;;
        *) fail "$action: Exec=$exec_line does not start the game"; continue ;;
    esac
    # --version after the action's arguments: the game reads them all,
    # then prints its version instead of opening a window.
    # shellcheck disable=SC2086
    if "$bin" ${exec_line#razgadka } --version >/dev/null 2>&1; then
        echo "PASS: $action: $exec_line"
    else
        fail "$action: the game refuses Exec=$exec_line"
    fi
done
[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
