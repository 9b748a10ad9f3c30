#!/usr/bin/env python3
"""Repaired copies read by Debian's python3-dbfread and python3-dbf.

Damages copies of the bundled samples (a dBase III table with its .dbt, a
FoxPro table with its .fpt) as legacy programs leave them: a record count
past the records, a last record cut short, a deletion flag of another byte,
a memo pointer past the memo file's end. tabulon-cli repair writes a copy of
each; both readers must open it and give as many records as tabulon reads,
and tabulon-cli check must find none of what a copy mends.
Usage: repair_vs_readers.py TABULON_CLI SAMPLES
"""
import json
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

MENDED = {"record-count", "truncated", "header-length", "terminator", "deletion-flag",
          "memo-block", "memo-missing"}


def damage(table):
    data = bytearray(table.read_bytes())
    count, header, length = struct.unpack("<IHH", data[4:12])
    data[4:8] = struct.pack("<I", count + 40)
    data[header + 3 * length] = ord("#")
    offset, field = 1, 32
    while data[field] != 0x0D:
        kind, size = chr(data[field + 11]), data[field + 16]
        if kind == "M" and size == 10:
            data[header + offset:header + offset + 10] = b"    999999"
        elif kind == "M" and size == 4:
            data[header + offset:header + offset + 4] = struct.pack("<I", 999999)
        offset += size
        field += 32
    cut = header + length * (count - 1) + length // 2
    table.write_bytes(bytes(data[:cut]))


def main():
    cli, samples = sys.argv[1], Path(sys.argv[2])
    try:
        import dbf
        import dbfread
    except ImportError:
        print("python3-dbfread or python3-dbf is not installed")
        return 77
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for stem, memo in (("customers", "dbt"), ("orders", "fpt")):
            table = Path(folder) / f"{stem}.dbf"
            shutil.copy(samples / f"{stem}.dbf", table)
            shutil.copy(samples / f"{stem}.{memo}", Path(folder) / f"{stem}.{memo}")
            damage(table)
            copy = Path(folder) / f"{stem}-repaired.dbf"
            run = subprocess.run([cli, "repair", str(table), str(copy)], capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{stem}: repair failed: {run.stderr.strip()}")
                failed += 1
                continue
            check = subprocess.run([cli, "check", str(copy)], capture_output=True, text=True)
            left = {line.split("\t")[0] for line in check.stdout.splitlines()} & MENDED
            records = subprocess.run([cli, "records", str(copy)], capture_output=True, text=True)
            rows = [json.loads(line) for line in records.stdout.splitlines()[1:]]
            live = sum(not row["deleted"] for row in rows)
            read = len(list(dbfread.DBF(str(copy))))
            with dbf.Table(str(copy)) as opened:
                held = len(opened)
            if left or read != live or held != len(rows):
                print(f"{stem}: check finds {sorted(left)}; tabulon reads {len(rows)} records "
                      f"({live} not deleted), dbfread {read}, python-dbf {held}")
                failed += 1
            else:
                print(f"{stem}: {len(rows)} records, read alike by dbfread and python-dbf")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
