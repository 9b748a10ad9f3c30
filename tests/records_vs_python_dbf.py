"""Writes tables with Debian's python-dbf (dBase III, Clipper, FoxPro and
Visual FoxPro, with memo, integer, currency, double, date-time and null
fields) and checks that `tabulon-cli records` gives the values written.

    records_vs_python_dbf.py TABULON_CLI

Exits 0 when every value agrees, 1 when one differs, 77 (skipped) when
python-dbf is not installed.
"""

import base64
import datetime
import json
import math
import os
import subprocess
import sys
import tempfile
from decimal import Decimal

try:
    import dbf
except ImportError:
    print("python-dbf is not installed (Debian: python3-dbf)")
    sys.exit(77)

SKIPPED = 77


class Case:
    def __init__(self, name, dbf_type, codepage, fields, rows, deleted=()):
        self.name = name
        self.dbf_type = dbf_type
        self.codepage = codepage
        self.fields = fields
        self.rows = rows
        self.deleted = set(deleted)


# python-dbf refuses the integers -2**31 and 2**31 - 1, which Visual FoxPro
# holds; the ones next to them are written instead.
CASES = [
    Case("dBase III", "db3", "cp1252",
         "NAME C(12); AGE N(3,0); PRICE N(9,2); BORN D; OK L; NOTES M",
         [("Ann", 42, 12.5, datetime.date(1980, 5, 17), True, "a memo\r\nover two lines"),
          ("K\u00f6ln", None, -0.5, None, None, ""),
          ("Bob, \"B\"", 999, -9999.99, datetime.date(2024, 2, 29), False, "x" * 1500)],
         deleted=[1]),
    Case("Clipper", "clp", "cp850", "TEXT C(300); N N(10,3)",
         [("x" * 299 + "\u00e9", -1.5), ("short", 0)]),
    Case("FoxPro", "fp", "cp1252",
         "NAME C(10); AGE N(3,0); RATE F(8,2); BORN D; OK L; NOTES M; PIC G; DRAWING P",
         [("Ann", 42, 12.5, datetime.date(1980, 5, 17), True, "a memo",
           b"\x00\x01binary\xff", b"picture"),
          ("Bob", -7, None, None, False, "\u00e9t\u00e9", b"", b"\x1a")],
         deleted=[0]),
    Case("Visual FoxPro", "vfp", "cp1252",
         "NAME C(10) null; COUNT I; PRICE Y; RATIO B; WHEN T null; NOTES M; "
         "SIZE N(5,1) null; BORN D null; OK L null; PIC G; BLOB M binary",
         [("Ann", -7, Decimal("12.3456"), 1.5, datetime.datetime(2020, 2, 20, 20, 20, 20, 123000),
           "memo text", 3.5, datetime.date(2001, 1, 1), False, b"gen", b"bin\x00"),
          (None, 2147483646, Decimal("-922337203685477.5807"), -0.0, None, "", None, None, None,
           b"", b""),
          ("Z\u00fcrich", -2147483647, Decimal("922337203685477.5807"), 1e308,
           datetime.datetime(1, 1, 1), "\u00e0 la carte", -9.9, datetime.date(9999, 12, 31),
           True, b"\xff" * 600, b"\x1a\x1a"),
          ("", 0, Decimal("0"), float("inf"), datetime.datetime(1999, 12, 31, 23, 59, 59),
           "", 0, None, None, b"", b""),
          ("", 1, Decimal("-0.0001"), float("nan"), None, "", None, None, None, b"", b""),
          ("", 2, Decimal("0.0001"), 5e-324, None, "", None, None, None, b"", b"")],
         deleted=[2]),
]


def expected_value(kind, written):
    """The value records gives for one written: python-dbf writes a None
    text as blanks (it sets no null bit for it), and numbers, dates and
    logicals that are None as blanks, which read as null."""
    if written is None:
        return "" if kind == "C" else None
    if isinstance(written, bytes):
        return {"base64": base64.b64encode(written).decode()}
    if isinstance(written, datetime.datetime):
        text = written.isoformat(timespec="milliseconds")
        return text[:-4] if text.endswith(".000") else text
    if isinstance(written, datetime.date):
        return written.isoformat()
    if isinstance(written, str):
        return written.rstrip(" ") if kind == "C" else written
    if isinstance(written, float) and kind == "B":
        if written != written:
            return "NaN"
        if written in (float("inf"), float("-inf")):
            return "Infinity" if written > 0 else "-Infinity"
    return written


def same(ours, theirs):
    numbers = (int, float, Decimal)
    if isinstance(theirs, numbers) and not isinstance(theirs, bool):
        if not isinstance(ours, numbers) or isinstance(ours, bool):
            return False
        if isinstance(theirs, float):
            # B values must read back to the same double, sign of zero too.
            return float(ours) == theirs and \
                math.copysign(1, float(ours)) == math.copysign(1, theirs)
        return Decimal(ours) == Decimal(theirs)
    return type(ours) is type(theirs) and ours == theirs


def check(cli, folder, case):
    path = os.path.join(folder, case.dbf_type + ".dbf")
    table = dbf.Table(path, case.fields, dbf_type=case.dbf_type, codepage=case.codepage)
    table.open(dbf.READ_WRITE)
    for row in case.rows:
        table.append(row)
    for index in case.deleted:
        dbf.delete(table[index])
    kinds = [table.field_info(name).field_type.decode("ascii") if isinstance(
        table.field_info(name).field_type, bytes) else chr(table.field_info(name).field_type)
             for name in table.field_names]
    names = [name.upper() for name in table.field_names]
    table.close()

    run = subprocess.run([cli, "records", path], capture_output=True)
    problems = []
    if run.returncode != 0 or run.stderr:
        problems.append("exit %d, %r" % (run.returncode, run.stderr))
        return problems
    lines = run.stdout.decode("utf-8").splitlines()
    columns = json.loads(lines[0])["columns"]
    if [(c["name"], c["type"]) for c in columns] != list(zip(names, kinds)):
        problems.append("columns %r" % columns)
        return problems
    # Decimal keeps what the text says, the sign of -0 included.
    rows = [json.loads(line, parse_float=Decimal, parse_int=Decimal) for line in lines[1:]]
    if len(rows) != len(case.rows):
        problems.append("%d records, %d written" % (len(rows), len(case.rows)))
    for index, (row, written) in enumerate(zip(rows, case.rows)):
        if row["recno"] != index or row["deleted"] != (index in case.deleted):
            problems.append("record %d: recno %r, deleted %r" % (index, row["recno"], row["deleted"]))
        for name, kind, ours, value in zip(names, kinds, row["values"], written):
            theirs = expected_value(kind, value)
            if not same(ours, theirs):
                problems.append("record %d, %s (%s): %r, written %r" % (
                    index, name, kind, ours, theirs))
    return problems


def main():
    cli = sys.argv[1]
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for case in CASES:
            problems = check(cli, folder, case)
            if problems:
                failed += 1
                print("%s:" % case.name)
                for problem in problems:
                    print("  " + problem)
    print("%d tables written and read, %d differ" % (len(CASES), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
