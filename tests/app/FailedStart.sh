#!/usr/bin/env bash
# FailedStart.sh EXE SHOWCASE DATA WORK: with the game description file of the application folder
# DATA missing, empty, cut short or with one hexadecimal digit changed, the game EXE must end with a
# non-zero status and exactly one line on standard error that names the file and a cause. No
# display is named, so no message box waits for a click. The digit changed is in the last cipher
# block, the root's end tag: a block garbled inside an attribute's value or a comment still parses.
# The game reads no arguments: started with stray ones it ends the same way, on its own file. The
# showcase's program SHOWCASE, on a folder without its game description, names that file.
# Beside a copy of the game that runs on the whole folder DATA, a second copy started on the same
# preferences folder ends the same way, naming the other copy; the showcase started beside it
# starts; both end normally at SIGTERM. (That the refused copy writes nothing is the headless
# tests' to check: the first copy may still be writing its own start here.)
set -uo pipefail
exe=$1 showcase=$2 data=$3 work=$4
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

# start NAME CASE PROGRAM [ARGUMENT...]: runs PROGRAM on the folder of the case CASE, its output into
# WORK/NAME.
start() {
    local name=$1 case=$2 program=$3
    shift 3
    mkdir -p "$work/$name/config"
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        VELMORA2_DATA="$work/$case/app" XDG_CONFIG_HOME="$work/$name/config" \
        timeout 60 "$program" "$@" >"$work/$name/stdout.txt" 2>"$work/$name/stderr.txt"
    status=$?
    lines=$(wc -l <"$work/$name/stderr.txt")
    line=$(head -n 1 "$work/$name/stderr.txt")
}

# expect_failure NAME FILE: the run ended with a non-zero status and one line naming FILE as not started.
expect_failure() {
    if [[ $status -eq 0 || $status -eq 124 || $lines -ne 1 || "$line" != *"could not be started"* ||
          "$line" != *"$2"* ]]; then
        echo "$1: status $status, $lines lines on standard error:"; cat "$work/$1/stderr.txt"
        failed=1
    fi
}

rm -rf "$work"
failed=0
for name in missing empty cut_short digit_changed; do
    make_case "$name"
    start "$name" "$name" "$exe"
    expect_failure "$name" Velmora2.ini
    # The same with arguments, the showcase's old option among them: the game ignores them.
    start "$name-arguments" "$name" "$exe" --showcase stray
    expect_failure "$name-arguments" Velmora2.ini
done

# The showcase's program reads its own game description.
start showcase missing "$showcase"
expect_failure showcase Showcase.ini

# A copy of the game running on the shipped data, its preferences folder that of the run "first".
mkdir -p "$work/first/config"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VELMORA2_DATA="$data" \
    XDG_CONFIG_HOME="$work/first/config" timeout 120 "$exe" >"$work/first/stdout.txt" 2>"$work/first/stderr.txt" &
first=$!
lock="$work/first/config/Larkspire/Velmora2/running.lock"
# Until it holds the folder's lock (a try that fails while it is held).
for ((i = 0; i < 600; ++i)); do
    [[ -f "$lock" ]] && ! flock -n "$lock" true && break
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
done
if ! kill -0 "$first" 2>/dev/null || flock -n "$lock" true; then
    echo "first copy: it did not come to hold its lock"; cat "$work/first/stderr.txt"
    failed=1
else
    mkdir -p "$work/second" "$work/beside"
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VELMORA2_DATA="$data" \
        XDG_CONFIG_HOME="$work/first/config" timeout 60 "$exe" >"$work/second/stdout.txt" 2>"$work/second/stderr.txt"
    status=$?
    lines=$(wc -l <"$work/second/stderr.txt")
    line=$(head -n 1 "$work/second/stderr.txt")
    expect_failure second "another copy of the game is running"
    # The showcase beside the game starts (a refused start would end at once, not at SIGTERM).
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VELMORA2_DATA="$data" \
        XDG_CONFIG_HOME="$work/first/config" timeout 60 "$showcase" >"$work/beside/stdout.txt" \
        2>"$work/beside/stderr.txt" &
    beside=$!
    # SIGTERM once the program (timeout's child) has its handler for it, so that it ends as it does at
    # a stop, not killed.
    for ((i = 0; i < 600; ++i)); do
        program=$(pgrep -P "$beside")
        [[ -n "$program" ]] && (( 0x$(awk '/^SigCgt:/ {print $2}' "/proc/$program/status" 2>/dev/null || echo 0) & 0x4000 )) &&
            break
        kill -0 "$beside" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$beside"
    wait "$beside"
    status=$?
    [[ $status -eq 0 && ! -s "$work/beside/stderr.txt" ]] ||
        { echo "showcase beside the game: status $status"; cat "$work/beside/stderr.txt"; failed=1; }
fi
kill -TERM "$first" 2>/dev/null
wait "$first"
status=$?
[[ $status -eq 0 ]] || { echo "first copy: status $status"; cat "$work/first/stderr.txt"; failed=1; }
exit $failed
