#!/bin/bash
# The suites of `make check`, one after another, each after its build, and
# what came of them: ctest's lines fitted to 100 columns, then a line for
# each suite and one over them all, "N passed, N failed" (and ", N
# skipped"). A suite whose build fails counts as one failed test, and the
# next suite still runs. Status 1 when anything failed.
#   check.sh 'NAME TARGET FOLDER [CTEST ARGUMENTS...]'...
# TARGET is the make target that builds FOLDER; MAKE names make.
set -u

MAKE=${MAKE:-make}
WIDTH=100
WORK=$(mktemp -d "${TMPDIR:-/tmp}/razgadka-check.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# A test's name in at most ROOM characters: a long one loses its middle,
# where names differ least.
SHORTEN='
    function shorten(name, room,   head) {
        if (length(name) <= room) return name
        head = int((room - 3) / 2)
        return substr(name, 1, head) "..." substr(name, length(name) - (room - 3 - head) + 1)
    }'

# ctest's lines of one test fitted to WIDTH columns; every other line as it
# is.
fit() {
    awk -v width="$WIDTH" "$SHORTEN"'
        # "  12/461 Test #437: NAME .......   Passed    0.01 sec"
        match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
            lead = substr($0, 1, RLENGTH)
            rest = substr($0, RLENGTH + 1)
            if (match(rest, / \.+ *(Passed|\*\*\*)/)) {
                name = substr(rest, 1, RSTART - 1)
                state = substr(rest, RSTART + 1)
                sub(/^\.+ */, "", state)
                name = shorten(name, width - length(lead) - length(state) - 5)
                dots = width - length(lead) - length(name) - length(state) - 2
                line = lead name " "
                while (dots-- > 0) line = line "."
                print line " " state
                fflush()
                next
            }
        }
        # "      Start 437: NAME"
        match($0, /^ *Start +[0-9]+: /) {
            print substr($0, 1, RLENGTH) shorten(substr($0, RLENGTH + 1), width - RLENGTH)
            fflush()
            next
        }
        # "\t437 - NAME (Failed)", a tab taken as eight columns
        match($0, /^\t *[0-9]+ - /) {
            lead = substr($0, 1, RLENGTH)
            rest = substr($0, RLENGTH + 1)
            tail = match(rest, / \([^()]*\)$/) ? substr(rest, RSTART) : ""
            name = substr(rest, 1, length(rest) - length(tail))
            print lead shorten(name, width - 8 - (length(lead) - 1) - length(tail)) tail
            fflush()
            next
        }
        { print; fflush() }'
}

# A suite's counts from ctest's own summary in LOG: "passed failed skipped",
# or nothing where ctest never came to it. Tests that did not run for a
# failed fixture or a missing program are among ctest's failed ones; the
# skipped ones are listed as not run.
counts() {
    awk '
        /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$/ { failed = $4; total = $NF; found = 1 }
        /^The following tests did not run:$/ { listing = 1; skipped = 0; next }
        listing && /^\t/ { skipped++; next }
        { listing = 0 }
        END { if (found) print total - failed - skipped, failed, skipped + 0 }' "$1"
}

# The names of the failed tests in LOG in at most ROOM characters, those
# that do not fit counted ("and 3 more").
failed_names() {  # failed_names LOG ROOM
    awk -v room="$2" "$SHORTEN"'
        /^The following tests FAILED:$/ { listing = 1; next }
        listing && /^\t/ { sub(/^\t *[0-9]+ - /, ""); sub(/ \([^()]*\)$/, ""); names[++n] = $0; next }
        { listing = 0 }
        END {
            if (room < 20) room = 20
            for (i = 1; i <= n; i++) {
                more = i < n ? " and " n - i " more" : ""
                next_text = text (i > 1 ? ", " : "") names[i]
                if (length(next_text more) > room) {
                    if (i > 1) break
                    next_text = shorten(names[1], room - length(more))
                }
                text = next_text
                shown = i
            }
            if (shown < n) text = text " and " n - shown " more"
            print text
        }' "$1"
}

# "3 s", "2 min 5 s"
took() {
    if [ "$1" -ge 60 ]; then echo "$(($1 / 60)) min $(($1 % 60)) s"; else echo "$1 s"; fi
}

# Under make -n (an n among make's one-letter flags) the builds say what
# they would do, and the suites what they would run.
DRY=""
flags=${MAKEFLAGS:-}
case ${flags%% *} in -* | *=*) ;; *n*) DRY=1 ;; esac

PASSED=0 FAILED=0 SKIPPED=0
LINES=()
for suite in "$@"; do
    read -r -a words <<<"$suite"
    name=${words[0]} target=${words[1]} folder=${words[2]}
    if [ -n "$DRY" ]; then
        "$MAKE" "$target"
        echo "cd $folder && ctest --output-on-failure --no-tests=error${words[3]:+ ${words[*]:3}}"
        continue
    fi
    start=$SECONDS
    echo "check: $name: make $target, then ctest in $folder/"
    # The build's output is read for the compiler's warnings, which CI's
    # builds take as errors.
    "$MAKE" "$target" 2>&1 | tee "$WORK/build.log"
    built=${PIPESTATUS[0]}
    warnings=$(grep -c ': warning: ' "$WORK/build.log")
    if [ "$built" -ne 0 ]; then
        p=0 f=1 s=0 why="its build failed (make $target, above)"
    else
        (cd "$folder" && ctest --output-on-failure --no-tests=error "${words[@]:3}") 2>&1 |
            tee "$WORK/$name.log" | fit
        status=${PIPESTATUS[0]}
        read -r p f s <<<"$(counts "$WORK/$name.log")"
        why=""
        if [ -z "${p:-}" ]; then
            p=0 f=1 s=0 why="ctest ended with status $status and no summary (above)"
        elif [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then
            f=1 why="ctest ended with status $status (above)"
        fi
    fi
    counted="$p passed, $f failed"
    [ "$s" -eq 0 ] || counted="$counted, $s skipped"
    case $warnings in
    0) note="" ;;
    1) note="; 1 compiler warning (an error in CI's build)" ;;
    *) note="; $warnings compiler warnings (errors in CI's build)" ;;
    esac
    took=" ($(took $((SECONDS - start))))"
    # The failed tests by name, in what is left of the line.
    [ -n "$why" ] || [ "$f" -eq 0 ] ||
        why=$(failed_names "$WORK/$name.log" $((WIDTH - 12 - ${#counted} - 2 - ${#note} - ${#took})))
    LINES+=("$(printf '%-11s %s%s%s%s' "$name" "$counted" "${why:+: $why}" "$note" "$took")")
    PASSED=$((PASSED + p)) FAILED=$((FAILED + f)) SKIPPED=$((SKIPPED + s))
done
[ -z "$DRY" ] || exit 0

echo
printf '%s\n' "${LINES[@]}"
total="$PASSED passed, $FAILED failed"
[ "$SKIPPED" -eq 0 ] || total="$total, $SKIPPED skipped"
printf '%-11s %s\n' "all" "$total"
[ "$FAILED" -eq 0 ]
