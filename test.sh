#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# In CI (CI=true), or with VELMORA_SANITIZE=1, the unit tests run a second time in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails the run.
# In CI, or with VELMORA_FUZZ=1, every fuzz target is then built with clang and run for a
# short time on its seeds (VELMORA_FUZZ_SECONDS each, by default 10 to 20 s by the core count);
# any crash fails the run.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
install_deps
build "$ROOT/build" -DBUILD_TESTING=ON
(cd "$ROOT/build" && ctest --output-on-failure -j "$(jobs_count)")

if [[ "${CI:-}" == "true" || "${VELMORA_SANITIZE:-0}" == "1" ]]; then
    echo "== Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    build_sanitized "$ROOT/build-sanitize"
    run_sanitized_tests "$ROOT/build-sanitize"
fi

if [[ "${CI:-}" == "true" || "${VELMORA_FUZZ:-0}" == "1" ]]; then
    echo "== Fuzz targets"
    build_fuzzers "$ROOT/build-fuzz"
    run_fuzzers "$ROOT/build-fuzz" "${VELMORA_FUZZ_SECONDS:-}"
fi
