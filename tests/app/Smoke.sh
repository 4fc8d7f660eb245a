#!/usr/bin/env bash
# Smoke.sh EXE DATA WORK: runs EXE on the application folder DATA in a virtual X server, takes a
# screenshot (WORK/screen.png) every half second until it shows the demo's background (blue sky
# above green lawn) or a minute has passed, then ends the program with SIGTERM and checks its exit
# status is 0.
set -euo pipefail

# shows_demo PNG: the screen scaled to 64 × 64 pixels; a blank or nearly blank screen has few
# colours, the garden has a blue sky (blue well above red) and a green lawn (green above red and blue).
shows_demo() {
    convert "$1" -resize '64x64!' -depth 8 txt:- | awk -F'[(),]' '
        NR > 1 {
            r = $3 + 0; g = $4 + 0; b = $5 + 0
            colours[r "," g "," b] = 1
            if (b > 150 && b > r + 40) sky++
            if (g > r + 15 && g > b + 15) lawn++
        }
        END {
            n = 0; for (c in colours) n++
            printf "colours %d, sky %d, lawn %d of 4096 pixels\n", n, sky, lawn
            exit (n >= 64 && sky >= 100 && lawn >= 200) ? 0 : 1
        }'
}

if [[ "${1:-}" == "--inside" ]]; then
    exe=$2 work=$3
    "$exe" >"$work/stdout.txt" 2>"$work/stderr.txt" &
    pid=$!
    shown=1
    for ((attempt = 0; attempt < 120; ++attempt)); do
        sleep 0.5
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" || true
            echo "velmora2 ended early:"; cat "$work/stderr.txt"
            exit 1
        fi
        import -window root "$work/screen.png" 2>/dev/null || continue
        if shows_demo "$work/screen.png" >"$work/check.txt"; then
            shown=0
            break
        fi
    done
    echo "$shown" >"$work/shown.txt"
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    echo "$status" >"$work/status.txt"
    exit 0
fi

exe=$1 data=$2 work=$3
rm -rf "$work"
mkdir -p "$work/config"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 VELMORA2_DATA="$data" XDG_CONFIG_HOME="$work/config"
xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$exe" "$work"

cat "$work/check.txt" 2>/dev/null || true
if [[ "$(cat "$work/shown.txt")" != 0 ]]; then
    echo "after a minute the screen still does not show the demo: $work/screen.png"; cat "$work/stderr.txt"
    exit 1
fi
status=$(cat "$work/status.txt")
if [[ "$status" != 0 ]]; then
    echo "velmora2 ended with status $status after SIGTERM:"; cat "$work/stderr.txt"
    exit 1
fi
