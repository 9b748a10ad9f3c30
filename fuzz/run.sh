#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and runs each for a while.
#   fuzz/run.sh [SECONDS_EACH]        default 60
#   FUZZ_RUNS=10000000 fuzz/run.sh    a fixed number of executions instead
# Seeds: the bundled samples, the third-party corpus when it is beside the
# project, and small tables of the project's own generator.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$here/build-fuzz
work=${FUZZ_WORK:-$build/work}
command -v clang++ >/dev/null || { echo "fuzz/run.sh: clang++ is needed" >&2; exit 2; }
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DTABULON_FUZZ=ON -DTABULON_GUI=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_table_scan fuzz_table_read fuzz_code_page fuzz_writers fuzz_explode

mkdir -p "$work/seeds/table_scan" "$work/seeds/code_page"
ln -sfn "$work/seeds/table_scan" "$work/seeds/writers"
cp "$here"/samples/*.dbf "$work/seeds/table_scan/"
python3 "$here/tools/make-table.py" big "$work/seeds/table_scan/generated.dbf" 40
memo_tables=()
corpus=$here/../shared/corpus
if [[ -d $corpus ]]; then
  find "$corpus" -iname '*.dbf' -size -200k -exec cp {} "$work/seeds/table_scan/" \;
  mapfile -t memo_tables < <(find "$corpus" -iname '*.dbf' -size -200k)
fi
# The full reading's seeds: the tables, and each table that has a memo file
# with it appended after the mark that names its extension.
mkdir -p "$work/seeds/table_read"
cp "$work/seeds/table_scan/"* "$here"/tests/fixtures/python-dbf/*.dbf "$work/seeds/table_read/"
for table in "$here"/samples/*.dbf "$here"/tests/fixtures/python-dbf/*.dbf "${memo_tables[@]}"; do
  for memo in "${table%.*}".{dbt,DBT,fpt,FPT}; do
    if [[ -f $memo && $(stat -c %s "$memo") -lt 200000 ]]; then
      extension=${memo##*.}
      cat "$table" <(printf '#memo.%s#' "${extension,,}") "$memo" \
        >"$work/seeds/table_read/$(basename "$table").${extension,,}"
    fi
  done
done
printf '\x57\x05UTF-8caf\xc3\xa9' >"$work/seeds/code_page/utf8"
printf '\x65\x00\x8f\xe0\xa8' >"$work/seeds/code_page/cp866"
printf '\x00\x09ANSI 1251\xcf\xf0' >"$work/seeds/code_page/cpg1251"
printf '\x13\x00x\x82\xa0y' >"$work/seeds/code_page/sjis"
# The decompressor's seeds: the most output (3 bytes), then a stream; the
# corpus's DATASUS table's records (after its 225-byte header and check value).
mkdir -p "$work/seeds/explode"
printf '\xff\xff\x00\x00\x06\x82\x7f\x01\x1f\xff' >"$work/seeds/explode/short"
storm=$corpus/danicat-read.dbc/inst/files/storm.dbc
if [[ -f $storm ]]; then
  { printf '\xff\xff\x00'; tail -c +230 "$storm"; } >"$work/seeds/explode/storm"
fi

limit=(-max_total_time="$seconds")
[[ -n ${FUZZ_RUNS:-} ]] && limit=(-runs="$FUZZ_RUNS")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
status=0
for harness in table_scan table_read code_page writers explode; do
  mkdir -p "$work/corpus/$harness" "$work/crashes/$harness"
  echo "== fuzz_$harness"
  "$build/fuzz/fuzz_$harness" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$work/crashes/$harness/" -print_final_stats=1 \
    "$work/corpus/$harness" "$work/seeds/$harness" 2>"$work/$harness.log" || status=1
  grep -E "^stat::|ERROR|SUMMARY|Test unit written" "$work/$harness.log" || true
done
exit $status
