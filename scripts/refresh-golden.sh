#!/usr/bin/env bash
# Rewrites every golden file from the current generator: tests/golden/*/expected.bas and
# examples/*.bas. Review the change (git diff) before committing it.
# Usage: scripts/refresh-golden.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
cmake -S . -B "$build_dir" --log-level=WARNING
cmake --build "$build_dir" --parallel "$(nproc)" --target golden_test
STUBSMITH_REFRESH_GOLDEN=1 "$build_dir/tests/cli/golden_test" --gtest_brief=1
echo "refresh-golden.sh: golden files rewritten; review them with: git diff -- tests/golden examples"
