#!/usr/bin/env bash
# Formats every C++ source of the project in place (the directories of cmake/Layers.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -DCLANG_FORMAT="$(command -v clang-format)" -DSOURCE_DIR="$PWD" -DFIX=ON \
    -P cmake/FormatCheck.cmake
