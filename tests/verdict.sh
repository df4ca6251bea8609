# The verdict of one case, for the tests in shell that try a script in turn
# over a table of cases (setup/, make/). Sourced; FAILED is 1 once one fails.
FAILED=0

verdict() {  # verdict NAME OK OUTPUT: OK 1 passes, else what it printed is shown
    if [ "$2" -eq 1 ]; then
        echo "PASS: $1"
    else
        echo "FAIL: $1; it printed:"
        printf '%s\n' "$3" | sed 's/^/    /'
        FAILED=1
    fi
}
