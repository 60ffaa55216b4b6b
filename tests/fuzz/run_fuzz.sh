#!/usr/bin/env bash
# Builds the fuzz targets (the save file's readers, the remote values reader) with clang (libFuzzer + AddressSanitizer)
# straight from the reader's sources and runs each for a bounded time.
#   run_fuzz.sh SOURCE_DIR WORK_DIR SECONDS
# Exit 77 (skipped) when clang is not installed.
set -euo pipefail
src=$1
work=$2
seconds=${3:-10}
clang=/usr/bin/clang++
if [ ! -x "$clang" ]; then
  echo "clang++ is not installed: fuzzing skipped"
  exit 77
fi
mkdir -p "$work"
save_sources=(
  "$src/progress/user_data/nrbf_reader.cpp"
  "$src/progress/user_data/nrbf_writer.cpp"
  "$src/progress/user_data/user_data.cpp"
  "$src/progress/user_data/des_encryption.cpp"
  "$src/progress/user_data/save_file.cpp"
)
status=0
for target in nrbf_stream save_file remote_values; do
  if [ "$target" = remote_values ]; then
    sources=("$src/services/remote_config/remote_values_reader.cpp")
    headers=("$src/services/remote_config/remote_values_reader.h")
    libs=()
  else
    sources=("${save_sources[@]}")
    headers=("$src"/progress/user_data/*.h)
    libs=(-lcrypto)
  fi
  bin="$work/fuzz_$target"
  main="$src/tests/fuzz/${target}_fuzz.cpp"
  rebuild=0
  [ -x "$bin" ] || rebuild=1
  for f in "$main" "${sources[@]}" "${headers[@]}"; do
    [ "$f" -nt "$bin" ] && rebuild=1
  done
  if [ "$rebuild" = 1 ]; then
    echo "building $bin"
    "$clang" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      -I"$src" "$main" "${sources[@]}" "${libs[@]}" -o "$bin"
  fi
  corpus="$work/corpus_$target"
  mkdir -p "$corpus"
  echo "fuzzing $target for ${seconds}s"
  # New finds go to the build folder; the kept corpus under tests/ is only read.
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=$([ "$target" = remote_values ] && echo 65536 || echo 8192) -print_final_stats=1 \
      -artifact_prefix="$work/crash_${target}_" "$corpus" "$src/tests/fuzz/corpus/$target" 2>"$work/$target.log"; then
    tail -n 60 "$work/$target.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$work/$target.log" || true
  fi
done
exit $status
