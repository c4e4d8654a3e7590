#!/usr/bin/env bash
# Runs the fuzz targets under bootstrap/fuzz/ (libFuzzer with the address and
# undefined-behaviour sanitizers) for a bounded time each: FUZZ_SECONDS,
# 60 by default. Findings land in build/fuzz/findings/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build="$top/build/fuzz"
CC=clang CXX=clang++ cmake -S "$top/bootstrap" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" --target json_reader_fuzzer
corpus="$build/corpus/json_reader"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
cp -n "$top"/bootstrap/fuzz/corpus/* "$corpus"/ 2>/dev/null || true
echo "fuzz: json_reader_fuzzer for ${seconds}s"
"$build/json_reader_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -dict="$top/bootstrap/fuzz/json.dict" -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" 2>&1 \
  | grep -E '^(#[0-9]+ *DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY|artifact)' || true
# libFuzzer exits non-zero on a finding; the artifact is the proof.
if compgen -G "$findings/crash-*" > /dev/null || compgen -G "$findings/timeout-*" > /dev/null \
  || compgen -G "$findings/leak-*" > /dev/null; then
  echo "fuzz: findings in $findings" >&2
  exit 1
fi
echo "fuzz: clean"
