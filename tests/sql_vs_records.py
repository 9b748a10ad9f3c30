#!/usr/bin/env python3
"""Every corpus table's SELECT * through `tabulon-cli sql` holds what `records`
gives of its records that are not deleted, under SQL's type rule: logicals
1 and 0, date-times with a blank for the T, unreadable values NULL.

  sql_vs_records.py TABULON_CLI CORPUS     exits 77 (skipped) without the corpus
"""
import json
import subprocess
import sys
from pathlib import Path


def as_sql(value, column):
    if isinstance(value, dict):
        return None if "unreadable" in value else value
    if isinstance(value, bool):
        return 1 if value else 0
    if isinstance(value, str) and column["type"] in ("T", "@"):
        return value.replace("T", " ", 1)
    return value


def json_lines(output):
    return [json.loads(line) for line in output.decode().splitlines()]


def main():
    cli, corpus = sys.argv[1], Path(sys.argv[2])
    if not corpus.is_dir():
        return 77
    tables = sorted(p for p in corpus.rglob("*") if p.suffix.lower() == ".dbf")
    compared = differ = 0
    for table in tables:
        records = subprocess.run([cli, "records", str(table)], capture_output=True)
        if records.returncode != 0:
            continue  # a table records refuses is no reading to compare with
        heading, *rows = json_lines(records.stdout)
        columns = heading["columns"]
        if not columns:
            continue  # SELECT * of a table with no fields is an error in SQL
        expected = [[as_sql(v, c) for v, c in zip(row["values"], columns)]
                    for row in rows if not row["deleted"]]
        name = table.stem.replace('"', '""')
        sql = subprocess.run([cli, "sql", f'SELECT * FROM "{name}"', str(table),
                              "--format", "jsonl"],
                             capture_output=True)
        compared += 1
        if sql.returncode != 0:
            print(f"{table}: {sql.stderr.decode().strip()}")
            differ += 1
            continue
        got = [row["values"] for row in json_lines(sql.stdout)[1:]]
        if got == expected:
            continue
        differ += 1
        for number, (a, b) in enumerate(zip(got, expected)):
            if a != b:
                cells = [(columns[i]["name"], x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y]
                print(f"{table}: row {number}: (field, sql, records) {cells[:3]}")
                break
        else:
            print(f"{table}: {len(got)} rows, records has {len(expected)}")
    print(f"{compared} tables compared, {differ} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
