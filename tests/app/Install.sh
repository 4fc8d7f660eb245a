#!/usr/bin/env bash
# Install.sh CMAKE BUILD WORK CLOSER: installs the build BUILD with `CMAKE --install` into the prefix
# WORK/prefix and checks the desktop application there: the menu entry passes desktop-file-validate
# and starts a program of the prefix's bin/, every icon size is a square PNG with an alpha channel
# and more than a few colours, the engine's showcase is a program of bin/ that no menu entry names,
# and the installed program, without VELMORA2_DATA, finds its data beside it and passes the smoke
# test (Smoke.sh, with CLOSER). The build's install_manifest.txt,
# which the install rewrites, is put back afterwards.
set -euo pipefail

cmake=$1 build=$2 work=$3 closer=$4
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix="$work/prefix"
rm -rf "$work"
mkdir -p "$work"

manifest="$build/install_manifest.txt"
if [[ -f "$manifest" ]]; then
    cp -p "$manifest" "$work/install_manifest.txt"
    trap 'cp -p "$work/install_manifest.txt" "$manifest"' EXIT
else
    trap 'rm -f "$manifest"' EXIT
fi

fail() {
    echo "$*"
    exit 1
}

for tool in desktop-file-validate identify; do
    command -v "$tool" >/dev/null || fail "$tool is missing: install desktop-file-utils and imagemagick (scripts/deps.txt)"
done

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.txt" || fail "cmake --install failed: $(cat "$work/install.txt")"

entry="$prefix/share/applications/velmora2.desktop"
[[ -f "$entry" ]] || fail "no menu entry at $entry"
if ! desktop-file-validate "$entry" >"$work/validate.txt" 2>&1 || grep -qiE 'error|warning' "$work/validate.txt"; then
    fail "desktop-file-validate rejects $entry: $(cat "$work/validate.txt")"
fi
# key NAME: the value of the entry's key NAME (untranslated).
key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
exec_line=$(key Exec)
program=${exec_line%% *}
[[ "$program" != */* && -f "$prefix/bin/$program" && -x "$prefix/bin/$program" ]] ||
    fail "the entry's Exec ($exec_line) names no program of $prefix/bin"
# The engine's showcase: installed beside the game, for those who build on the engine, with no menu entry.
[[ -f "$prefix/bin/velmora2-showcase" && -x "$prefix/bin/velmora2-showcase" ]] ||
    fail "no program velmora2-showcase in $prefix/bin"
if grep -rl 'velmora2-showcase' "$prefix/share/applications" >/dev/null 2>&1; then
    fail "a menu entry names the showcase: $(grep -rl 'velmora2-showcase' "$prefix/share/applications")"
fi
icon=$(key Icon)
[[ -n "$icon" ]] || fail "the entry names no Icon"

# Each icon: N × N, an alpha channel, and more than a few colours (not a flat placeholder).
for size in 16 32 48 64 128 256; do
    file="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [[ -f "$file" ]] || fail "no ${size}x${size} icon at $file"
    read -r width height alpha colours < <(identify -format '%w %h %A %k\n' "$file" 2>/dev/null) ||
        fail "identify cannot read $file"
    [[ "$width" == "$size" && "$height" == "$size" ]] || fail "$file is ${width}x${height}, not ${size}x${size}"
    [[ "${alpha,,}" == true || "${alpha,,}" == blend ]] || fail "$file has no alpha channel ($alpha)"
    ((colours > 16)) || fail "$file has only $colours colours"
done

# The installed program, started from the prefix without VELMORA2_DATA ("-"), on the data beside it.
"$here/Smoke.sh" "$prefix/bin/$program" - "$work/smoke" "$closer"
