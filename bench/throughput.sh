#!/usr/bin/env bash
# Measures whole-program throughput on random files in /dev/shm against the
# I/O floor (cat of a file of the same size) and against GNU sharutils'
# uuencode and uudecode, runs every command interleaved, and prints a table
# of medians, ratios and peak memory, then each target with MET or NOT MET.
# Once the program reads begin-base64 encodings, the same file in that form
# is decoded with each cell path as well.
#
#   bench/throughput.sh            # 256 MiB and 1 GiB, 5 rounds
#   RUNS=7 bench/throughput.sh 64  # other sizes in MiB, other round counts
#
# It builds the program once (build-bench-auto/), a build that takes
# PELKAN_CELL_PATH, and runs it with each cell path the processor has forced
# as well as with its own choice. It installs sharutils (and Google Benchmark, for the build of the bench
# tools) when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${WORK:-/dev/shm/pelkan-throughput}
runs=${RUNS:-5}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(256 1024)

missing=()
command -v uuencode >/dev/null || missing+=(sharutils)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >/dev/null
fi
cmake -S "$root" -B "$root/build-bench-auto" -DPELKAN_TESTS=OFF -DPELKAN_BENCH=ON >/dev/null
cmake --build "$root/build-bench-auto" -j2 >/dev/null

python3 "$root/bench/throughput.py" "$root" "$work" "$runs" "${sizes[@]}"
