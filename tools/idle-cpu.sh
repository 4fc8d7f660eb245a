#!/usr/bin/env bash
# The CPU the built game takes on an idle screen: the game started on a virtual X server with a fresh
# preferences folder, driven by xdotool to the main menu, the diary and the first task's play screen,
# then measured over a span on each: the whole process and its threads (main, SDL audio, the rest).
#
#   tools/idle-cpu.sh [build dir] [seconds] [runs]
#
# IDLE_CPU_GAME names another build of the game in the same folder (default bin/velmora2). Needs Xvfb
# and xdotool; IDLE_CPU_DISPLAY picks the display (default :57). Start it under taskset to
# keep the game and the server on some cores. SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null gives the game an
# audio thread on a machine without a sound card. IDLE_CPU_STRACE=1 adds a syscall count per screen.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
SECONDS_SPAN="${2:-30}"
RUNS="${3:-1}"
DISPLAY_NAME="${IDLE_CPU_DISPLAY:-:57}"
GAME="$BUILD/${IDLE_CPU_GAME:-bin/velmora2}"
HZ=$(getconf CLK_TCK)

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle-cpu: $tool is not installed" >&2; exit 1; }
done

WORK="$(mktemp -d)"
XVFB_PID=""
GAME_PID=""
cleanup() {
    [[ -n "$GAME_PID" ]] && kill "$GAME_PID" 2>/dev/null || true
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb "$DISPLAY_NAME" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY="$DISPLAY_NAME"
for _ in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.2
done

# utime and stime ticks of each thread: "tid name utime stime" lines.
thread_ticks() {
    local task
    for task in /proc/"$1"/task/*; do
        local tid=${task##*/}
        local stat
        stat=$(cat "$task/stat" 2>/dev/null) || continue
        # Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
        local rest=${stat##*) }
        local fields=($rest)
        echo "$tid $(tr ' ' '_' <"$task/comm") ${fields[11]} ${fields[12]}"
    done
}

# CPU % of one core over the span: total (in user code and in the kernel), main thread, SDL audio
# threads, everything else.
measure() {
    local pid=$1 label=$2
    local before after
    before=$(thread_ticks "$pid")
    sleep "$SECONDS_SPAN"
    after=$(thread_ticks "$pid")
    # Counted after the span: tracing slows the game down.
    if [[ "${IDLE_CPU_STRACE:-0}" == 1 ]] && command -v strace >/dev/null; then
        timeout -s INT 10 strace -c -f -p "$pid" -o "$WORK/strace-$label.txt" >/dev/null 2>&1 || true
    fi
    awk -v pid="$pid" -v hz="$HZ" -v span="$SECONDS_SPAN" -v label="$label" '
        NR == FNR { startUser[$1] = $3; startSystem[$1] = $4; next }
        {
            user += $3 - startUser[$1]
            kernel += $4 - startSystem[$1]
            d = $3 + $4 - startUser[$1] - startSystem[$1]
            if ($1 == pid) main += d
            else if ($2 ~ /^SDLAudio/) audio += d
            else rest += d
            total += d
        }
        END {
            f = 100 / (hz * span)
            printf "%-10s total %5.2f %% (user %5.2f %%, kernel %5.2f %%)  main %5.2f %%  audio %5.2f %%  other %5.2f %%\n",
                   label, total * f, user * f, kernel * f, main * f, audio * f, rest * f
        }' <(echo "$before") <(echo "$after")
    if [[ -f "$WORK/strace-$label.txt" ]]; then
        awk -v label="$label" '$NF == "total" { printf "%-10s syscalls %d in 10 s\n", label, $(NF-2) }' \
            "$WORK/strace-$label.txt"
        sed -n '3,10p' "$WORK/strace-$label.txt"
    fi
}

# A click at game coordinates (the window shows the game 1:1 at its default size).
click() {
    xdotool mousemove --window "$WINDOW" "$1" "$2" click 1
    sleep "${3:-2}"
}
# The pointer parked on the window where nothing reacts to it.
park() {
    xdotool mousemove --window "$WINDOW" 40 740
}

for run in $(seq "$RUNS"); do
    mkdir -p "$WORK/home$run"
    (cd "$BUILD" && HOME="$WORK/home$run" XDG_CONFIG_HOME="$WORK/home$run/.config" \
        exec "$GAME" >"$WORK/game$run.log" 2>&1) &
    GAME_PID=$!
    WINDOW=""
    for _ in $(seq 100); do
        WINDOW=$(xdotool search --pid "$GAME_PID" --name . 2>/dev/null | head -1) && [[ -n "$WINDOW" ]] && break
        sleep 0.2
    done
    [[ -n "$WINDOW" ]] || { echo "idle-cpu: the game's window did not show" >&2; cat "$WORK/game$run.log" >&2; exit 1; }
    sleep 4
    # The new player's name accepted, then the relaxed mode.
    click 445 430
    click 443 449
    park
    sleep 5
    measure "$GAME_PID" "main-menu"
    click 743 216 3
    park
    sleep 5
    measure "$GAME_PID" "diary"
    # The first task of the day started.
    click 899 332 3
    park
    sleep 15
    measure "$GAME_PID" "play"
    if [[ -n "${IDLE_CPU_SHOT:-}" ]] && command -v import >/dev/null; then
        import -window root "$IDLE_CPU_SHOT-$run.png"
    fi
    kill "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
done
