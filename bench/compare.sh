#!/usr/bin/env bash
# Times tabulon-cli against the page-cache read floor and the peer tools, as
# whole processes, in one run, on one generated table.
#   bench/compare.sh [RECORDS] [RUNS]      defaults: 1000000 records, 3 runs each
# Needs: the build in build/ (tools/build.sh), python3, /usr/bin/time, and for
# the peers Debian's pgdbf, gdal-bin (ogr2ogr) and python3-dbfread; a missing
# peer is skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
records=${1:-1000000}
runs=${2:-3}
cli=$here/build/cli/tabulon-cli
[[ -x $cli ]] || { echo "compare.sh: build first (tools/build.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table=$work/big.dbf
python3 "$here/tools/make-table.py" big "$table" "$records"
cat "$table" >/dev/null  # into the page cache

# median wall seconds and peak KiB of a command over the runs (the wall time
# includes the shell that starts it, a millisecond or so)
measure() {
  local times=() peaks=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/time" sh -c "$1" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=("$(awk -v n=$((end - start)) 'BEGIN { printf "%.3f", n / 1e9 }')")
    peaks+=("$(tail -n 1 "$work/time")")
  done
  local mt mp
  mt=$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
  mp=$(printf '%s\n' "${peaks[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
  echo "$mt $mp"
}

declare -A seconds peak
row() {  # name command
  read -r seconds[$1] peak[$1] < <(measure "$2")
}
row floor "cat '$table' >/dev/null"
row data "'$cli' data '$table'"
row goto "'$cli' goto 900000 '$table'"
row query "'$cli' query 'no such text' '$table'"
row csv "'$cli' export csv '$table' '$work/out/t.csv'"
row html "'$cli' export html '$table' '$work/out/t.htm'"
row xlsx "'$cli' export xlsx '$table' '$work/out/t.xlsx'"
row records "'$cli' records '$table' >/dev/null"
row recordscsv "'$cli' records --format csv '$table' >/dev/null"
# Every record passes the filter (births from 1950 on), so all of them are
# filtered and written: what the browse window's Save writes, beside dbfread
# writing the same rows with Python's csv module.
row where "'$cli' records --where BORN '>' 1900-01-01 --format csv '$table' >'$work/out/w.csv'"
# dbfread iterating every record, each decoded into its typed values (Debian's
# module, so Debian's interpreter)
if /usr/bin/python3 -c 'import dbfread' 2>/dev/null; then
  row dbfread "/usr/bin/python3 -c 'import sys, dbfread
for record in dbfread.DBF(sys.argv[1]): pass' '$table'"
  cat >"$work/dbfread-csv.py" <<'PYTHON'
import csv, datetime, sys
from dbfread import DBF
table = DBF(sys.argv[1], encoding="cp1252", char_decode_errors="replace")
since = datetime.date(1900, 1, 1)
with open(sys.argv[2], "w", newline="", encoding="utf-8-sig") as out:
    rows = csv.writer(out)
    rows.writerow(["deleted"] + table.field_names)
    for record in table:
        if record["BORN"] is not None and record["BORN"] > since:
            rows.writerow([""] + ["" if v is None else str(v).lower() if isinstance(v, bool)
                                  else v for v in record.values()])
PYTHON
  row dbfwhere "/usr/bin/python3 '$work/dbfread-csv.py' '$table' '$work/out/d.csv'"
fi
command -v pgdbf >/dev/null && row pgdbf "pgdbf '$table' >/dev/null"
if command -v ogr2ogr >/dev/null; then
  row ogrcsv "ogr2ogr -f CSV '$work/out/o.csv' '$table'"
  row ogrxlsx "ogr2ogr -f XLSX '$work/out/o.xlsx' '$table'"
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
size=$(stat -c %s "$table")
echo "Table: $records records, $((size / 1000000)) MB; $(nproc) cores; median of $runs runs"
printf '%-34s %9s %9s %10s\n' command seconds "x floor" "peak MiB"
line() {  # label key [peer-key peer-label]
  local s=${seconds[$2]:-} extra=""
  [[ -n $s ]] || return 0
  if [[ -n ${3:-} && -n ${seconds[$3]:-} ]]; then
    extra="  (${4} is $(ratio "${seconds[$3]}" "$s") x slower)"
  fi
  printf '%-34s %9s %9s %10s%s\n' "$1" "$s" "$(ratio "$s" "${seconds[floor]}")" \
    "$(awk -v k="${peak[$2]}" 'BEGIN { printf "%.1f", k / 1024 }')" "$extra"
}
line "cat TABLE > /dev/null (floor)" floor
line "tabulon-cli data" data
line "tabulon-cli goto 900000" goto
line "tabulon-cli query (no match)" query
line "tabulon-cli export csv" csv pgdbf pgdbf
[[ -n ${seconds[ogrcsv]:-} && -n ${seconds[csv]:-} ]] &&
  printf '%-34s %9s\n' "  vs ogr2ogr -f CSV" "$(ratio "${seconds[ogrcsv]}" "${seconds[csv]}") x slower"
line "tabulon-cli export html" html
line "tabulon-cli export xlsx" xlsx ogrxlsx "ogr2ogr -f XLSX"
line "tabulon-cli records" records dbfread dbfread
line "tabulon-cli records --format csv" recordscsv dbfread dbfread
line "tabulon-cli records --where, csv" where dbfwhere "dbfread + csv"
line "pgdbf (SQL dump)" pgdbf
line "ogr2ogr -f CSV" ogrcsv
line "ogr2ogr -f XLSX" ogrxlsx
line "dbfread (every record)" dbfread
line "dbfread + csv (--where's rows)" dbfwhere
