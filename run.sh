#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on the demo data.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
install_deps
build "$ROOT/build" -DBUILD_TESTING=OFF
exec "$ROOT/build/bin/velmora2"
