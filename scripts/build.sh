#!/usr/bin/env bash
# Configures and builds with every core: scripts/build.sh [BUILD_DIR] [CMAKE ARGUMENTS...]
# BUILD_DIR defaults to build; the program lands in BUILD_DIR/bin/stubsmith-cli.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
[ $# -gt 0 ] && shift

cmake -S . -B "$build_dir" --log-level=WARNING "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
