#!/bin/bash
# scripts/check.sh over stand-in suites: ctest folders written by hand, and
# a stand-in make that builds them, or fails, or warns. Each case is a set of
# suites, the status and the last lines check.sh must end with (times left
# out); every line ctest printed must fit 100 columns.
#   check.sh SOURCE_DIR
set -uo pipefail
SRC=$(realpath "${1:?usage: check.sh SOURCE_DIR}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/razgadka-check-test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=tests/verdict.sh
. "$SRC/tests/verdict.sh"

# The stand-in make: target "broken" fails, "warns" builds with a warning.
cat >"$WORK/make" <<'MAKE'
#!/bin/sh
case $1 in
broken) echo "broken.cpp:1:1: error: no such thing"; exit 2 ;;
warns) echo "warns.cpp:2:5: warning: unused variable 'x' [-Wunused-variable]" ;;
esac
exit 0
MAKE
chmod +x "$WORK/make"

# A ctest folder of the tests named: pass, fail, skip, missing (its
# program is not there), hang (past its timeout).
LONG=Records/RecordsPlantedLink.IsFollowedOnlyWhereNoOtherUserCouldHavePlantedIt/the_folder_owners_in_a_shared_folder
folder() {  # folder NAME TEST...
    local name=$1
    mkdir -p "$WORK/$name"
    shift
    for t in "$@"; do
        case $t in
        pass*) echo "add_test($t true)" ;;
        fail*) echo "add_test($t false)" ;;
        skip*) echo "add_test($t sh -c \"exit 77\")"
            echo "set_tests_properties($t PROPERTIES SKIP_RETURN_CODE 77)" ;;
        missing*) echo "add_test($t $WORK/no-such-program)" ;;
        hang*) echo "add_test($t sleep 10)"
            echo "set_tests_properties($t PROPERTIES TIMEOUT 1)" ;;
        esac
    done >"$WORK/$name/CTestTestfile.cmake"
}
folder good pass_one pass_two skip_one
folder bad pass_one fail_one missing_one hang_one "fail_$LONG"
folder long "fail_$LONG"
folder warns pass_one
folder broken pass_one
mkdir -p "$WORK/empty"

try() {  # try NAME STATUS 'SUITE'... -- EXPECTED
    local name=$1 status=$2 suites=()
    shift 2
    while [ "$1" != -- ]; do suites+=("$1"); shift; done
    local expected=$2
    out=$(cd "$WORK" && MAKE="$WORK/make" "$SRC/scripts/check.sh" "${suites[@]}" 2>&1)
    local got=$? ok=1
    [ "$got" -eq "$status" ] || { echo "  status $got, not $status"; ok=0; }
    local n tail
    n=$(printf '%s\n' "$expected" | wc -l)
    tail=$(printf '%s\n' "$out" | tail -n "$n" | sed -E 's/ \(([0-9]+ min )?[0-9]+ s\)$//')
    [ "$tail" = "$expected" ] || { echo "  it ended otherwise"; ok=0; }
    local wide
    wide=$(printf '%s\n' "$out" | grep -E '^ *([0-9]+/[0-9]+ Test|Start) |^\t' | cat - <(printf '%s\n' "$tail") |
        awk '{ gsub(/\t/, "        ") } length($0) > 100')
    [ -z "$wide" ] || { echo "  lines wider than 100 columns:"; printf '    %s\n' "$wide"; ok=0; }
    verdict "$name" "$ok" "$out"
}

try all_pass 0 "good good good" -- "good        2 passed, 0 failed, 1 skipped
all         2 passed, 0 failed, 1 skipped"
# A suite that fails, and one that cannot be built, stop none of the rest;
# a missing program and a timeout are failures, and the failed tests are
# named, a long name shortened in its middle.
try some_fail 1 "bad bad bad" "broken broken broken" "good good good -j2" -- \
    "bad         1 passed, 4 failed: fail_one, missing_one, hang_one and 1 more
broken      0 passed, 1 failed: its build failed (make broken, above)
good        2 passed, 0 failed, 1 skipped
all         3 passed, 5 failed, 1 skipped"
try long_name 1 "long long long" -- \
    "long        0 passed, 1 failed: fail_Records/RecordsPlantedLi...lder_owners_in_a_shared_folder
all         0 passed, 1 failed"
try warnings_counted 0 "warns warns warns" -- \
    "warns       1 passed, 0 failed; 1 compiler warning (an error in CI's build)
all         1 passed, 0 failed"
# A folder without tests is no suite that passed.
try no_tests 1 "empty empty empty" -- \
    "empty       0 passed, 1 failed: ctest ended with status 8 and no summary (above)
all         0 passed, 1 failed"

# make -n check: the builds as make -n says them, the suites not run.
MAKEFLAGS="n -- JOBS=2" try dry_run 0 "good good good" "bad bad bad" -- \
    "cd good && ctest --output-on-failure --no-tests=error
cd bad && ctest --output-on-failure --no-tests=error"

[ "$FAILED" -eq 0 ] && echo PASS
exit "$FAILED"
