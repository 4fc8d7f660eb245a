#!/usr/bin/env bash
# FailedStart.sh EXE DATA WORK: with the game description file of the application folder DATA
# missing, empty, cut short or with one hexadecimal digit changed, the program must end with a
# non-zero status and exactly one line on standard error that names the file and a cause. No
# display is named, so no message box waits for a click. The digit changed is in the last cipher
# block, the root's end tag: a block garbled inside an attribute's value or a comment still parses.
# A command line other than none or "--showcase" ends it with the status 2 and one line that does
# not repeat the argument.
set -uo pipefail
exe=$1 data=$2 work=$3
game=data/ini/Velmora2.ini
original="$data/$game"
[[ -f "$original" ]] || { echo "no game file at $original"; exit 1; }
size=$(wc -c <"$original")
middle=$((size / 2))

# make_case NAME: writes the case's game file into WORK/NAME/app.
make_case() {
    local dir="$work/$1/app/data/ini"
    mkdir -p "$dir"
    case $1 in
    missing) ;;
    empty) : >"$dir/Velmora2.ini" ;;
    cut_short) head -c "$middle" "$original" >"$dir/Velmora2.ini" ;;
    digit_changed)
        local digit
        local at=$((size - 4))
        digit=$(tail -c +"$((at + 1))" "$original" | head -c 1)
        { head -c "$at" "$original"; [[ "$digit" == 0 ]] && printf 1 || printf 0;
          tail -c +"$((at + 2))" "$original"; } >"$dir/Velmora2.ini" ;;
    esac
}

rm -rf "$work"
failed=0
for name in missing empty cut_short digit_changed; do
    make_case "$name"
    mkdir -p "$work/$name/config"
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        VELMORA2_DATA="$work/$name/app" XDG_CONFIG_HOME="$work/$name/config" \
        timeout 60 "$exe" >"$work/$name/stdout.txt" 2>"$work/$name/stderr.txt"
    status=$?
    lines=$(wc -l <"$work/$name/stderr.txt")
    line=$(head -n 1 "$work/$name/stderr.txt")
    if [[ $status -eq 0 || $status -eq 124 || $lines -ne 1 || "$line" != *"could not be started"* ||
          "$line" != *"Velmora2.ini"* ]]; then
        echo "$name: status $status, $lines lines on standard error:"; cat "$work/$name/stderr.txt"
        failed=1
    fi
done

# An argument the program does not know.
mkdir -p "$work/argument/config"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VELMORA2_DATA="$data" \
    XDG_CONFIG_HOME="$work/argument/config" timeout 60 "$exe" --showcase-not >"$work/argument/stdout.txt" \
    2>"$work/argument/stderr.txt"
status=$?
lines=$(wc -l <"$work/argument/stderr.txt")
line=$(head -n 1 "$work/argument/stderr.txt")
if [[ $status -ne 2 || $lines -ne 1 || "$line" != *"--showcase"* || "$line" == *"--showcase-not"* ]]; then
    echo "argument: status $status, $lines lines on standard error:"; cat "$work/argument/stderr.txt"
    failed=1
fi
exit $failed
