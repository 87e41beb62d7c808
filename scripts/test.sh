#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of every fuzz target.
# Exits non-zero on the first failure. STUBSMITH_FUZZ_SECONDS sets each fuzz run's length.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
fuzz_seconds=${STUBSMITH_FUZZ_SECONDS:-20}

step() { printf '\n=== %s\n' "$*"; }

step "setup"
scripts/setup.sh

step "build and test (build/)"
scripts/build.sh build
ctest --test-dir build --output-on-failure --parallel "$jobs"

step "build and test under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
scripts/build.sh build-asan -DCMAKE_CXX_COMPILER=clang++ \
    -DSTUBSMITH_SANITIZE=ON -DSTUBSMITH_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure --parallel "$jobs"

step "fuzz targets, ${fuzz_seconds}s each (build-fuzz/)"
scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DSTUBSMITH_FUZZ=ON \
    -DSTUBSMITH_TESTS=OFF -DSTUBSMITH_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
mkdir -p build-fuzz/artifacts build-fuzz/logs
targets=$(find build-fuzz/fuzz -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
if [ -z "$targets" ]; then
    echo "test.sh: no fuzz targets were built" >&2
    exit 1
fi
for target in $targets; do
    name=$(basename "$target")
    short=${name#fuzz_}
    work=$(mktemp -d)
    args=(-max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="build-fuzz/artifacts/$name-")
    [ -f "fuzz/$short.dict" ] && args+=(-dict="fuzz/$short.dict")
    corpus=()
    [ -d "fuzz/corpus/$short" ] && corpus=("fuzz/corpus/$short")
    log="build-fuzz/logs/$name.log"
    # New inputs go to a scratch directory, so the checked-in corpus stays as it is.
    if "$target" "${args[@]}" "$work" "${corpus[@]}" >"$log" 2>&1; then
        echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$log" || true)"
        rm -rf "$work"
    else
        tail -n 60 "$log"
        echo "test.sh: $name failed; the input is under build-fuzz/artifacts/, the log in $log" >&2
        rm -rf "$work"
        exit 1
    fi
done

step "all tests passed"
