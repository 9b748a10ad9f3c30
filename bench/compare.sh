#!/usr/bin/env bash
# Times tabulon-cli against the page-cache read floor, the durable copy of its
# own outputs and the peer tools, as whole processes, in one run, on
# generated tables.
#   bench/compare.sh [--large] [RECORDS] [RUNS]   defaults: 1000000 records, 3 runs each
# The workbooks (ours and ogr2ogr's) are made of a 200,000-record table. With
# --large, a 4.5 GB sparse table follows (45,000,000 records, the last 30
# written, the hole before them reading as zero bytes): the floor, Goto, the
# Query, the CSV export, records and check over it, their results checked.
# Needs: the build in build/ (tools/build.sh), python3, /usr/bin/time, and for
# the peers Debian's pgdbf, gdal-bin (ogr2ogr), python3-dbfread, sqlite3 and
# postgresql (a server started for the run); a missing peer is skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
large=false
if [[ ${1:-} == --large ]]; then
  large=true
  shift
fi
records=${1:-1000000}
runs=${2:-3}
sheet_records=$((records < 200000 ? records : 200000))
cli=$here/build/cli/tabulon-cli
[[ -x $cli ]] || { echo "compare.sh: build first (tools/build.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/keep"
table=$work/big.dbf
sheet_table=$work/sheet.dbf
python3 "$here/tools/make-table.py" big "$table" "$records"
python3 "$here/tools/make-table.py" big "$sheet_table" "$sheet_records"
cat "$table" "$sheet_table" >/dev/null  # into the page cache

# median wall seconds and peak KiB of a command over the runs (the wall time
# includes the shell that starts it, a millisecond or so); each run starts
# with an empty $work/out, and the last run's output is left there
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
# The output a row's last run left, kept for its durable copy.
keep() {  # file
  mv "$work/out/$1" "$work/keep/$1"
}
durable_copy() {  # name file
  row "$1" "dd if='$work/keep/$2' of='$work/out/copy' bs=1M conv=fsync"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
line() {  # label key [note]
  local s=${seconds[$2]:-}
  [[ -n $s ]] || return 0
  printf '%-44s %9s %9s %10s  %s\n' "$1" "$s" "$(ratio "$s" "${seconds[floor]}")" \
    "$(awk -v k="${peak[$2]}" 'BEGIN { printf "%.1f", k / 1024 }')" "${3:-}"
}
# "N x <what>" when both were timed: how many times key takes as long as base.
times_of() {  # key base what
  [[ -n ${seconds[$1]:-} && -n ${seconds[$2]:-} ]] || return 0
  printf '%s x the time of %s' "$(ratio "${seconds[$1]}" "${seconds[$2]}")" "$3"
}
heading() {
  printf '%-44s %9s %9s %10s  %s\n' command seconds "x floor" "peak MiB" "ratios"
}

row floor "cat '$table' >/dev/null"
row data "'$cli' data '$table'"
row goto "'$cli' goto 900000 '$table'"
row query "'$cli' query 'no such text' '$table'"
row csv "'$cli' export csv '$table' '$work/out/t.csv'"
keep t.csv
durable_copy csvcopy t.csv
row html "'$cli' export html '$table' '$work/out/t.htm'"
keep t.htm
durable_copy htmlcopy t.htm
row xlsx "'$cli' export xlsx '$sheet_table' '$work/out/t.xlsx'"
row records "'$cli' records '$table' >/dev/null"
row recordscsv "'$cli' records --format csv '$table' >/dev/null"
row check "'$cli' check '$table' >/dev/null"
# Every column's profile; the frequency tables of CITY (15 values) and of ID
# (a million distinct values, every one written).
row profile "'$cli' profile '$table' >/dev/null"
row valuescity "'$cli' values '$table' CITY >/dev/null"
row valuesid "'$cli' values '$table' ID >/dev/null"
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
command -v pgdbf >/dev/null && row pgdbf "pgdbf '$table' >'$work/out/t.sql'"
# Into databases: a SQLite file beside records' CSV piped into sqlite3's
# import, a psql script beside pgdbf's, and a server loaded through --connect
# beside psql loading pgdbf's script (converted to UTF-8, which the server
# takes).
row sqlite "'$cli' export sqlite '$table' '$work/out/t.db'"
command -v sqlite3 >/dev/null &&
  row sqliteimport "'$cli' records --format csv '$table' |
    sqlite3 '$work/out/c.db' '.import --csv /dev/stdin t'"
row pgscript "'$cli' export pgsql '$table' '$work/out/t.sql'"
pgbin=$(pg_config --bindir 2>/dev/null || true)
if [[ -x $pgbin/initdb ]] && command -v pgdbf >/dev/null && command -v runuser >/dev/null; then
  # The server refuses to run as root: it runs as postgres, on a socket in
  # its own folder only.
  chmod 755 "$work"
  mkdir "$work/pg" && chown postgres "$work/pg"
  as_postgres() { if [[ $(id -u) == 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi; }
  as_postgres "$pgbin/initdb" -D "$work/pg/data" -A trust -U postgres -E UTF8 --no-locale >/dev/null
  as_postgres "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/log" -w \
    -o "-c listen_addresses='' -k $work/pg" start >/dev/null
  trap 'as_postgres "$pgbin/pg_ctl" -D "$work/pg/data" -m immediate -w stop >/dev/null; rm -rf "$work"' EXIT
  server="host=$work/pg user=postgres dbname=postgres"
  pgdbf -s CP1252 "$table" >"$work/keep/pgdbf.sql"
  row connect "'$cli' export pgsql '$table' --replace-tables --connect '$server'"
  row psqlpgdbf "psql -X -q -d '$server' -f '$work/keep/pgdbf.sql'"
fi
if command -v ogr2ogr >/dev/null; then
  row ogrcsv "ogr2ogr -f CSV '$work/out/o.csv' '$table'"
  row ogrxlsx "ogr2ogr -f XLSX '$work/out/o.xlsx' '$sheet_table'"
fi

size=$(stat -c %s "$table")
echo "Table: $records records, $((size / 1000000)) MB; $(nproc) cores; median of $runs runs"
heading
line "cat TABLE > /dev/null (floor)" floor
line "tabulon-cli data" data
line "tabulon-cli goto 900000" goto
line "tabulon-cli query (no match)" query
line "tabulon-cli export csv" csv "$(times_of csv csvcopy "its durable copy")"
line "  dd conv=fsync of the CSV (durable copy)" csvcopy
line "tabulon-cli export html" html "$(times_of html htmlcopy "its durable copy")"
line "  dd conv=fsync of the HTML (durable copy)" htmlcopy
line "tabulon-cli export xlsx ($sheet_records records)" xlsx
line "tabulon-cli records" records
line "tabulon-cli records --format csv" recordscsv
line "tabulon-cli check" check "$(times_of check recordscsv "records --format csv")"
line "tabulon-cli profile (every column)" profile "$(times_of profile recordscsv "records --format csv")"
line "tabulon-cli values CITY (15 values)" valuescity \
  "$(times_of valuescity recordscsv "records --format csv")"
line "tabulon-cli values ID (1,000,000 values)" valuesid \
  "$(times_of valuesid recordscsv "records --format csv")"
line "tabulon-cli records --where, csv" where "$(times_of dbfwhere where "records --where")"
line "pgdbf TABLE > FILE (SQL dump)" pgdbf "$(times_of pgdbf csv "tabulon's CSV")"
line "tabulon-cli export sqlite" sqlite "$(times_of sqlite sqliteimport "records | sqlite3 .import")"
line "records --format csv | sqlite3 .import" sqliteimport
line "tabulon-cli export pgsql (script)" pgscript "$(times_of pgscript pgdbf "pgdbf's script")"
line "tabulon-cli export pgsql --connect" connect "$(times_of connect psqlpgdbf "psql -f pgdbf's script")"
line "psql -f (pgdbf's script)" psqlpgdbf
line "ogr2ogr -f CSV" ogrcsv "$(times_of ogrcsv csv "tabulon's CSV")"
line "ogr2ogr -f XLSX ($sheet_records records)" ogrxlsx "$(times_of ogrxlsx xlsx "tabulon's")"
line "dbfread (every record)" dbfread "$(times_of dbfread records "records")"
line "dbfread + csv (the same rows)" dbfwhere

$large || exit 0

large_records=45000000
written=30
rm -f "$table" "$work/keep/"*
table=$work/large.dbf
python3 "$here/tools/make-table.py" sparse "$table" "$large_records" "$written"
size=$(stat -c %s "$table")
cat "$table" >/dev/null
first_written=$((large_records - written))
last=$((large_records - 1))
row floor "cat '$table' >/dev/null"
row goto "'$cli' goto $((last - 9)) '$table'"
row query "'$cli' query 'no such text' '$table'"
row found "'$cli' query Oslo '$table' >'$work/out/found'"
keep found
row csv "'$cli' export csv '$table' '$work/out/t.csv'"
keep t.csv
durable_copy csvcopy t.csv
row recordscsv "'$cli' records --format csv '$table' >/dev/null"
row check "'$cli' check '$table' >/dev/null"

# Oslo is every fifteenth record's city: among the written ones, and only
# there, since the hole's records are empty.
expected_found=$(seq "$first_written" "$last" | awk '$1 % 15 == 9' | sort -rn)
listed=$(tail -n +2 "$work/keep/found" | cut -f 1 | tr -d ' ')
[[ $listed == "$expected_found" ]] ||
  { echo "compare.sh: Query over the sparse table listed: $listed" >&2; exit 1; }
[[ $(wc -l <"$work/keep/t.csv") == $((large_records + 1)) ]] &&
  tail -n 1 "$work/keep/t.csv" | grep -q "^\"$last\",\"" ||
  { echo "compare.sh: the CSV of the sparse table is not its records" >&2; exit 1; }

echo
echo "Sparse table: $large_records records, $((size / 1000000)) MB, the last $written written;" \
  "median of $runs runs; results checked"
heading
line "cat TABLE > /dev/null (floor)" floor
line "tabulon-cli goto $((last - 9))" goto
line "tabulon-cli query (no match)" query
line "tabulon-cli query Oslo (near the end)" found
line "tabulon-cli export csv" csv "$(times_of csv csvcopy "its durable copy")"
line "  dd conv=fsync of the CSV (durable copy)" csvcopy
line "tabulon-cli records --format csv" recordscsv
line "tabulon-cli check" check "$(times_of check recordscsv "records --format csv")"
