#!/usr/bin/env bash
# MissingGame.sh EXE WORK: on an application folder without a game file the program must end
# with a non-zero status and exactly one line on standard error.
set -uo pipefail
exe=$1 work=$2
rm -rf "$work" && mkdir -p "$work/app" "$work/config"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VELMORA2_DATA="$work/app" XDG_CONFIG_HOME="$work/config" \
    "$exe" >"$work/stdout.txt" 2>"$work/stderr.txt"
status=$?
lines=$(wc -l <"$work/stderr.txt")
if [[ $status -eq 0 || $lines -ne 1 ]]; then
    echo "status $status, $lines lines on standard error:"; cat "$work/stderr.txt"
    exit 1
fi
