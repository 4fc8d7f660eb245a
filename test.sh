#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# In CI (CI=true), or with VELMORA_SANITIZE=1 or VELMORA_FUZZ=1, a second tree is built with
# clang (build-check): every library with AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer's coverage feedback. In CI or with VELMORA_SANITIZE=1 the unit tests run again there;
# in CI or with VELMORA_FUZZ=1 every fuzz target runs for a short time on its seeds
# (VELMORA_FUZZ_SECONDS each, by default 10 to 20 s by the core count). Any report fails the run.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
install_deps
build "$ROOT/build" -DBUILD_TESTING=ON
(cd "$ROOT/build" && ctest --output-on-failure -j "$(jobs_count)")

sanitize=0 fuzz=0
[[ "${CI:-}" == "true" || "${VELMORA_SANITIZE:-0}" == "1" ]] && sanitize=1
[[ "${CI:-}" == "true" || "${VELMORA_FUZZ:-0}" == "1" ]] && fuzz=1
if ((sanitize || fuzz)); then
    echo "== Checked build (clang: AddressSanitizer, UndefinedBehaviorSanitizer, fuzzing)"
    build_checked "$ROOT/build-check"
fi
if ((sanitize)); then
    echo "== Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    run_sanitized_tests "$ROOT/build-check"
fi
if ((fuzz)); then
    echo "== Fuzz targets"
    run_fuzzers "$ROOT/build-check" "${VELMORA_FUZZ_SECONDS:-}"
fi
