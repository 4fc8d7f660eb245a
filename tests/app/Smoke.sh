#!/usr/bin/env bash
# Smoke.sh EXE DATA WORK CLOSER [ARGUMENT...]: runs EXE, with the arguments when given (the game
# ignores them), on the application folder DATA (- for the one beside the executable, as an
# installation has it) in a virtual X server with
# a fresh preferences folder (WORK/config). It takes a screenshot every half second until the main
# screen asks for the first player (WORK/first_run.png: the garden's green lawn, dimmed under the
# dialog's veil, around the dialog's cream panel), answers the name and the play-mode dialogs with Return (CLOSER
# --return: the offered name, untimed play), waits for the main screen alone (WORK/main.png: sky
# and lawn, no cream), asks the window to close with CLOSER (as a window manager's close button
# does), waits for the quit screen (WORK/quit.png: its cream panel), asks again, and then checks
# that the program ended with status 0 and wrote its preference files.
set -euo pipefail

# colours PNG: the screen scaled to 64 × 64 pixels, then the number of colours, of sky pixels (blue
# well above red), of lawn pixels (green above red and blue) and of the quit panel's cream.
colours() {
    convert "$1" -resize '64x64!' -depth 8 txt:- | awk -F'[(),]' '
        function near(a, b, d) { return a - b <= d && b - a <= d }
        NR > 1 {
            r = $3 + 0; g = $4 + 0; b = $5 + 0
            seen[r "," g "," b] = 1
            if (b > 150 && b > r + 40) sky++
            if (g > r + 15 && g > b + 15) lawn++
            if (near(r, 244, 12) && near(g, 228, 12) && near(b, 188, 16)) cream++
        }
        END {
            n = 0; for (c in seen) n++
            printf "colours %d sky %d lawn %d cream %d\n", n, sky, lawn, cream
        }'
}
shows_main() { colours "$1" | awk '{ exit ($2 >= 64 && $4 >= 100 && $6 >= 200 && $8 < 50) ? 0 : 1 }'; }
shows_dialog() { colours "$1" | awk '{ exit ($2 >= 64 && $6 >= 150 && $8 >= 100) ? 0 : 1 }'; }
shows_quit() { colours "$1" | awk '{ exit ($8 >= 100) ? 0 : 1 }'; }

# wait_for CHECK PNG: screenshots every half second into PNG until CHECK accepts one (0), the
# program ends (2) or a minute passes (1).
wait_for() {
    local attempt
    for ((attempt = 0; attempt < 120; ++attempt)); do
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || return 2
        import -window root "$2" 2>/dev/null || continue
        if "$1" "$2"; then
            colours "$2" >>"$work/check.txt"
            return 0
        fi
    done
    colours "$2" >>"$work/check.txt" 2>/dev/null || true
    return 1
}

if [[ "${1:-}" == "--inside" ]]; then
    exe=$2 work=$3 closer=$4
    shift 4
    "$exe" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" &
    pid=$!
    step=first_run
    if wait_for shows_dialog "$work/first_run.png"; then
        # The name dialog, then the play-mode dialog.
        "$closer" --return velmora2 || "$closer" --return Velmora2 || true
        sleep 1.5
        "$closer" --return velmora2 || "$closer" --return Velmora2 || true
        step=main
    fi
    if [[ "$step" == main ]] && wait_for shows_main "$work/main.png"; then
        step=quit
        "$closer" velmora2 || "$closer" Velmora2 || true
        if wait_for shows_quit "$work/quit.png"; then
            step=exit
            "$closer" velmora2 || "$closer" Velmora2 || true
            for ((attempt = 0; attempt < 60; ++attempt)); do
                sleep 0.5
                if ! kill -0 "$pid" 2>/dev/null; then
                    step=done
                    break
                fi
            done
        fi
    fi
    echo "$step" >"$work/step.txt"
    if [[ "$step" != done ]]; then
        kill -TERM "$pid" 2>/dev/null || true
    fi
    status=0
    wait "$pid" || status=$?
    echo "$status" >"$work/status.txt"
    exit 0
fi

exe=$1 data=$2 work=$3 closer=$4
shift 4
rm -rf "$work"
mkdir -p "$work/config"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 XDG_CONFIG_HOME="$work/config"
if [[ "$data" == - ]]; then
    unset VELMORA2_DATA
else
    export VELMORA2_DATA="$data"
fi
xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$exe" "$work" "$closer" "$@"

cat "$work/check.txt" 2>/dev/null || true
case "$(cat "$work/step.txt")" in
first_run) echo "the main screen never asked for the first player: $work/first_run.png"; cat "$work/stderr.txt"; exit 1 ;;
main) echo "the main screen never showed after the first player's dialogs: $work/main.png"; cat "$work/stderr.txt"; exit 1 ;;
quit) echo "the first close request did not bring the quit screen: $work/quit.png"; cat "$work/stderr.txt"; exit 1 ;;
exit) echo "the second close request did not end the program"; cat "$work/stderr.txt"; exit 1 ;;
esac
status=$(cat "$work/status.txt")
if [[ "$status" != 0 ]]; then
    echo "velmora2 ended with status $status:"; cat "$work/stderr.txt"
    exit 1
fi
for file in options.dat users.dat; do
    if [[ -z "$(find "$work/config" -name "$file" -size +0)" ]]; then
        echo "no $file written under $work/config:"; find "$work/config"; cat "$work/stderr.txt"
        exit 1
    fi
done
