#!/bin/sh
# Builds the imaging kit's fuzz target with clang (address and undefined-behaviour sanitizers, code
# coverage for libFuzzer) and runs it for a while on a seed corpus of files the kit writes.
# Needs the Debian packages clang-14 and libclang-rt-14-dev. Usage: run_fuzz.sh [seconds] (60).
set -eu
seconds=${1:-60}
source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
build_dir=${TN_FUZZ_BUILD:-$source_dir/../build-imgkit-fuzz}
clang_cc=$(command -v clang-14 || command -v clang)
clang_cxx=$(command -v clang++-14 || command -v clang++)

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$clang_cc" -DCMAKE_CXX_COMPILER="$clang_cxx" \
    -DTN_FUZZ=ON -DTN_SANITIZE=address,undefined \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build_dir" --target fuzz_imgkit_read fuzz_imgkit_seed_corpus

corpus=$build_dir/imgkit-corpus
"$build_dir/bin/fuzz_imgkit_seed_corpus" "$corpus/seed"
mkdir -p "$corpus/found" "$build_dir/imgkit-crashes"
cd "$build_dir/imgkit-crashes"
"$build_dir/bin/fuzz_imgkit_read" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=6144 \
    -print_final_stats=1 "$corpus/found" "$corpus/seed"
