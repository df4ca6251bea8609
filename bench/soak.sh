#!/bin/sh
# The soak's figures: the main menu run for 200,000 frames on the scripted
# backend, with the peak resident memory (VmHWM) and the resident memory
# (VmRSS) at frame 1,000 and at frame 200,000.
# Usage: bench/soak.sh [BUILD]   (default: build; `make build` first)
set -eu
build=${1:-build}
out=$("$build/tests/razgadka_tests" --gtest_filter='Soak.*' --gtest_brief=1 2>&1) || {
    echo "$out" >&2
    exit 1
}
echo "$out" | grep '^soak:' | sed 's/^soak: //; s/; /\n/'
