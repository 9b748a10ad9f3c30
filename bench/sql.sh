#!/usr/bin/env bash
# Times `tabulon-cli sql` over a generated table against sqlite3 over a native
# SQLite table holding the same rows (imported first, not timed) and GDAL's
# SQLite dialect over the same .dbf, as whole processes taking turns in each
# round, so that a change in the machine's speed meets them all alike.
#   bench/sql.sh [--large] [RECORDS] [RUNS]   defaults: 1000000 records, 5 runs each
# With --large, a 4.5 GB sparse table follows (45,000,000 records, the last 30
# written): COUNT(*) over all of them and the last one found by its number,
# with the peak memory of each.
# Needs: the build in build/ (tools/build.sh), python3, sqlite3, /usr/bin/time;
# ogrinfo (gdal-bin) is timed where it is installed.
set -euo pipefail
large=false
[[ ${1:-} != --large ]] || { large=true && shift; }
records=${1:-1000000} runs=${2:-5}
cli=$(cd "$(dirname "$0")/.." && pwd)/build/cli/tabulon-cli
here=${cli%/build/cli/tabulon-cli}
[[ -x $cli ]] && command -v sqlite3 >/dev/null ||
  { echo "sql.sh: needs sqlite3 and the build (tools/build.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
query='SELECT CITY, COUNT(*), SUM(AMOUNT), AVG(ID) FROM t GROUP BY CITY'

python3 "$here/tools/make-table.py" big "$work/t.dbf" "$records"
# The native table: the columns SQL sees (the hidden record number left out)
# and the rows as SQL reads them.
"$cli" sql --schema "$work/t.dbf" | sed 's/, "_recno" INTEGER HIDDEN//' | sqlite3 "$work/native.db"
"$cli" sql --format csv 'SELECT * FROM t' "$work/t.dbf" >"$work/t.csv"
sqlite3 "$work/native.db" ".import --csv --skip 1 '$work/t.csv' t"
rm "$work/t.csv"
cat "$work/t.dbf" "$work/native.db" >/dev/null  # into the page cache

# Each round runs every command once, in turn; a command's figures are its
# wall seconds (with the shell that starts it, a millisecond or so) and peak
# KiB, the median over the rounds.
declare -a names commands
add() {  # name command
  names+=("$1")
  commands+=("$2")
}
declare -A seconds peak
timed() {
  local i n start end
  for ((n = 0; n < ${#names[@]}; n++)); do : >"$work/times.$n"; done
  for ((i = 0; i < runs; i++)); do
    for ((n = 0; n < ${#names[@]}; n++)); do
      start=$(date +%s%N)
      /usr/bin/time -f '%M' -o "$work/time" sh -c "${commands[$n]}" >"$work/out.$n" 2>&1 || true
      end=$(date +%s%N)
      echo "$(awk -v n=$((end - start)) 'BEGIN { printf "%.3f", n / 1e9 }') $(tail -n 1 "$work/time")" \
        >>"$work/times.$n"
    done
  done
  for ((n = 0; n < ${#names[@]}; n++)); do
    seconds[${names[$n]}]=$(cut -d' ' -f1 "$work/times.$n" | sort -g | sed -n "$(((runs + 1) / 2))p")
    peak[${names[$n]}]=$(cut -d' ' -f2 "$work/times.$n" | sort -g | sed -n "$(((runs + 1) / 2))p")
  done
}
show() {  # label name [base name]
  local note=""
  if [[ -n ${3:-} ]]; then
    note=$(awk -v a="${seconds[$2]}" -v b="${seconds[$3]}" 'BEGIN { printf "%.2f x", a / b }')
  fi
  printf '%-52s %8s %9s  %s\n' "$1" "${seconds[$2]}" \
    "$(awk -v k="${peak[$2]}" 'BEGIN { printf "%.1f", k / 1024 }')" "$note"
}

add sql "'$cli' sql --format csv \"$query\" '$work/t.dbf'"
# The same with SQLite's sorter on SQL's one thread, as sqlite3 has it.
add onesorter "'$cli' sql --format csv \"PRAGMA threads = 0; $query\" '$work/t.dbf'"
add native "sqlite3 -csv '$work/native.db' \"$query\""
command -v ogrinfo >/dev/null && add ogr "ogrinfo -ro -q -dialect SQLite -sql \"$query\" '$work/t.dbf'"
timed
# The same groups from all three: each city's count (the sums' last digits
# may differ with the order of the additions), after their headings.
groups() { tail -n "+$2" "$1" | cut -d, -f1,2 | tr -d '"'; }
[[ $(groups "$work/out.0" 2) == $(groups "$work/out.1" 4) &&
  $(groups "$work/out.0" 2) == $(groups "$work/out.2" 1) ]] ||
  { echo "sql.sh: tabulon-cli sql and sqlite3 disagree" >&2; exit 1; }

echo "Table: $records records, $(($(stat -c %s "$work/t.dbf") / 1000000)) MB; $(nproc) cores;" \
  "median of $runs runs, taking turns"
echo "Query: $query"
printf '%-52s %8s %9s  %s\n' command seconds "peak MiB" "x sqlite3's time"
show "tabulon-cli sql over the .dbf" sql native
show "  the same, its sort on one thread (threads = 0)" onesorter native
show "sqlite3 over a native table (import not timed)" native
[[ -n ${seconds[ogr]:-} ]] && show "ogrinfo -dialect SQLite over the .dbf" ogr native

$large || exit 0

rm -f "$work"/t.dbf "$work"/native.db
table=$work/large.dbf
python3 "$here/tools/make-table.py" sparse "$table" 45000000 30
cat "$table" >/dev/null
names=() commands=()
add floor "cat '$table' >/dev/null"
add count "'$cli' sql 'SELECT COUNT(*) FROM large' '$table'"
add seek "'$cli' sql 'SELECT ID, CITY FROM large WHERE _recno = 44999999' '$table'"
timed
grep -q '\[45000000\]' "$work/out.1" && grep -q '\[44999999,"Perth"\]' "$work/out.2" ||
  { echo "sql.sh: the sparse table's count or last record is wrong" >&2; exit 1; }
echo
echo "Sparse table: 45000000 records, $(($(stat -c %s "$table") / 1000000)) MB, the last 30 written;" \
  "median of $runs runs; results checked"
printf '%-52s %8s %9s\n' command seconds "peak MiB"
show "cat TABLE > /dev/null (floor)" floor
show "tabulon-cli sql 'SELECT COUNT(*)'" count
show "tabulon-cli sql '... WHERE _recno = 44999999'" seek
