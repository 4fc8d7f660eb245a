# Shared by run.sh and test.sh: install missing Debian packages, configure and build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_deps() {
    local missing=()
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$ROOT/scripts/deps.txt"
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
    # The tests also run under a comma-decimal locale when one can be made.
    if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
        if [[ $(id -u) -eq 0 ]] && [[ -f /etc/locale.gen ]]; then
            sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
            locale-gen >/dev/null 2>&1 || true
        fi
    fi
}

jobs_count() {
    nproc 2>/dev/null || echo 2
}

# configure <build dir> [cmake args...]: Ninja when it is installed, unless the folder was
# already configured with another generator (CMake cannot switch a folder's generator).
configure() {
    local dir="$1"
    shift
    local generator=()
    if command -v ninja >/dev/null 2>&1 &&
        { [[ ! -f "$dir/CMakeCache.txt" ]] || grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; }; then
        generator=(-G Ninja)
    fi
    cmake -S "$ROOT" -B "$dir" "${generator[@]}" "$@" >/dev/null
}

# build <build dir> [extra cmake args...]
build() {
    local dir="$1"
    shift
    configure "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$dir" -j "$(jobs_count)"
}

# build_checked <build dir>: one clang tree for the checks, built once: every library with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage feedback, then the unit
# tests (their own code plain, the libraries checked) and the fuzz targets with their seeds.
build_checked() {
    local dir="$1"
    configure "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DBUILD_FUZZERS=ON -DBUILD_TESTING=ON
    cmake --build "$dir" -j "$(jobs_count)" --target unit_tests fuzzers
}

# run_sanitized_tests <build dir>
# Runs each unit-test executable from its own test folder in as many GoogleTest shards as there
# are cores (a few processes per executable keep the sanitizers' start-up cost low; the shards keep
# the largest executable from running alone at the end), largest first, in parallel; fails on any
# failure or report.
run_sanitized_tests() {
    local dir="$1"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=23"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    local logs="$dir/sanitize-logs"
    rm -rf "$logs" && mkdir -p "$logs"
    local shards exe shard
    shards=$(jobs_count)
    ls -S "$dir"/tests/*_tests | while read -r exe; do
        for ((shard = 0; shard < shards; ++shard)); do
            echo "$exe $shard"
        done
    done | xargs -P "$(jobs_count)" -L 1 bash -c '
        exe="$0"; shard="$1"; name="$(basename "$exe")"; folder="${name%_tests}"
        log="'"$logs"'/$name.$shard.log"
        cd "'"$dir"'/tests/$folder" 2>/dev/null || cd "'"$dir"'/tests"
        if GTEST_TOTAL_SHARDS='"$shards"' GTEST_SHARD_INDEX="$shard" "$exe" --gtest_brief=1 > "$log" 2>&1; then
            echo "passed: $name (shard $shard)"
        else
            echo "FAILED: $name (shard $shard)"; tail -n 60 "$log"; exit 1
        fi'
}

# fuzz_target <build dir> <runs dir> <seconds> <given seconds> <name> [seconds] [timeout] [memory]
# One target of run_fuzzers: its seeds first, each once and timed by libFuzzer after an empty input,
# then the fuzzing run from the seeds. Prints the slowest seed, the empty input (a target that sets
# up on its first call does it there) and the time of the seed pass outside its inputs (the
# process's start and exit and the set-up of a target's initializer, which runs before any input)
# beside the per-input limit; a seed over the limit fails as a hang.
fuzz_target() {
    local dir="$1" runs="$2" seconds="$3" given="$4" name="$5" timeout="${7:-10}" memory="${8:-2048}"
    [[ "$timeout" == "-" ]] && timeout=10
    [[ "$memory" == "-" ]] && memory=2048
    [[ -z "$given" && -n "${6:-}" && "$6" != "-" ]] && seconds="$6"
    local bin="$dir/bin/$name" work="$runs/$name" seeds="$dir/fuzz-seeds/$name"
    mkdir -p "$work/corpus" "$seeds"
    cd "$work" || return 1
    local limits=(-timeout="$timeout" -rss_limit_mb="$memory" -malloc_limit_mb="$memory" -close_fd_mask=2
        -artifact_prefix="$work/")
    local files=()
    mapfile -d '' files < <(find "$seeds" -type f ! -name .stamp -print0 | sort -z)
    : > empty-input
    # An outer bound for what libFuzzer's own limit does not cover (a set-up that hangs before the
    # first input): far above the inputs' own limits.
    local bound=$(((${#files[@]} + 1) * timeout + 300))
    # Leaks off here: libFuzzer would run an input twice to look for one, and the limit holds for
    # each run; the fuzzing run below checks the seeds for leaks.
    local began ended
    began=$(date +%s%N)
    if ! timeout -k 10 "$bound" "$bin" "${limits[@]}" -detect_leaks=0 empty-input "${files[@]}" > seeds.txt 2>&1; then
        echo "FAILED: $name (a seed, see $work/seeds.txt)"; tail -n 60 seeds.txt; return 1
    fi
    ended=$(date +%s%N)
    # "Executed <file> in <n> ms" for each input: the slowest seed and the empty input (both under
    # the same limit) and how many times the slower of them fits in the limit; the pass's wall time
    # less all its inputs' times is what ran outside them, under the outer bound only.
    local margin
    margin=$(sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 \1/p' seeds.txt |
        awk -v limit="$timeout" -v wall=$(((ended - began) / 1000000)) '
        { inputs += $1 }
        $2 == "empty-input" { empty = $1; next }
        $1 >= slowest { slowest = $1; file = substr($0, length($1) + 2); sub(".*/", "", file) }
        END {
            if (file == "") file = "none"
            worst = slowest > empty ? slowest : empty
            outside = wall > inputs ? wall - inputs : 0
            printf "slowest seed %.2f s (%s), empty input %.2f s, outside the inputs %.2f s, limit %d s: %.1f times the slower",
                slowest / 1000, file, empty / 1000, outside / 1000, limit, limit * 1000 / (worst > 0 ? worst : 1)
        }')
    if timeout -k 10 $((seconds + timeout + 300)) "$bin" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 corpus "$seeds" > log.txt 2>&1; then
        echo "passed: $name ($(grep -o "number_of_executed_units: *[0-9]*" log.txt | grep -o "[0-9]*$") runs; $margin)"
    else
        echo "FAILED: $name (input kept in $work; $margin)"; tail -n 60 log.txt; return 1
    fi
}

# run_fuzzers <build dir> [seconds]
# Runs each fuzz target (listed in <build dir>/fuzz/targets.txt) from its generated seeds, in
# parallel, longest first (fuzz_target); fails on any crash, hang, leak or sanitizer report. Without
# seconds, each gets its own time from the list, or else what keeps all runs to about 40 s of wall
# time, between 10 and 20 s. An input that runs longer than the target's own limit from the list
# (else 10 s) is a hang, one that needs more memory than the target's own limit (else 2048 MB) a
# finding. Each target's line gives its slowest seed, its empty input and the time of its seed pass
# outside the inputs (start, an initializer's set-up, exit) beside that limit. The
# targets' own standard error (a diagnostics line for nearly every damaged input) is closed;
# libFuzzer's output and the sanitizer reports still reach the logs.
run_fuzzers() {
    local dir="$1" seconds="${2:-}"
    local given="$seconds" count
    count=$(grep -c . "$dir/fuzz/targets.txt")
    if [[ -z "$seconds" ]]; then
        seconds=$((40 * $(jobs_count) / (count > 0 ? count : 1)))
        seconds=$((seconds < 10 ? 10 : seconds > 20 ? 20 : seconds))
    fi
    echo "$count fuzz targets, ${seconds} s each unless the list gives a target its own time"
    local runs="$dir/fuzz-runs"
    rm -rf "$runs" && mkdir -p "$runs"
    export ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    export -f fuzz_target
    # Longest first: the targets with their own time, then those with the longest per-input limits.
    grep -v '^$' "$dir/fuzz/targets.txt" | sort -s -k2,2nr -k3,3nr | xargs -P "$(jobs_count)" -L 1 \
        bash -c 'fuzz_target "$@"' fuzz_target "$dir" "$runs" "$seconds" "$given"
}
