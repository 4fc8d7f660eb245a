#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
install_deps
build "$ROOT/build" -DBUILD_TESTING=ON
cd "$ROOT/build"
ctest --output-on-failure -j "$(jobs_count)"
