#!/usr/bin/env python3
"""Queries over two tables through tabulon-cli sql against Python's sqlite3
module over the same rows imported into a native database.

The script writes two dBase III tables of generated rows (customers and
their orders, blanks and a deleted record among them), imports the rows SQL
sees of them (texts decoded, blanks as NULL, dates as ISO text, logicals as
1/0, deleted records left out) into an in-memory SQLite database, runs each
query both ways and compares the rows. Usage: sql_vs_sqlite.py TABULON_CLI
"""
import datetime
import json
import math
import random
import sqlite3
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

CUSTOMERS = [("ID", "N", 6, 0), ("NAME", "C", 20, 0), ("CITY", "C", 12, 0),
             ("SINCE", "D", 8, 0)]
ORDERS = [("ORDERNO", "N", 7, 0), ("CUSTID", "N", 6, 0), ("AMOUNT", "N", 10, 2),
          ("QTY", "N", 3, 0), ("ODATE", "D", 8, 0), ("PAID", "L", 1, 0),
          ("NOTE", "C", 16, 0)]

QUERIES = [
    # joins
    "SELECT o.ORDERNO, c.NAME, o.AMOUNT FROM orders o JOIN customers c ON c.ID = o.CUSTID "
    "ORDER BY o.ORDERNO",
    "SELECT o.ORDERNO FROM orders o LEFT JOIN customers c ON c.ID = o.CUSTID "
    "WHERE c.ID IS NULL ORDER BY 1",
    # aggregates
    "SELECT c.CITY, COUNT(*), SUM(o.AMOUNT), AVG(o.QTY), MIN(o.ODATE), MAX(o.NOTE) "
    "FROM customers c JOIN orders o ON o.CUSTID = c.ID GROUP BY c.CITY HAVING COUNT(*) > 3 "
    "ORDER BY c.CITY",
    "SELECT strftime('%Y', ODATE) AS year, PAID, COUNT(*), TOTAL(AMOUNT) FROM orders "
    "GROUP BY year, PAID ORDER BY year, PAID",
    "SELECT COUNT(*), COUNT(AMOUNT), COUNT(ODATE), COUNT(PAID), COUNT(DISTINCT CITY) "
    "FROM orders, (SELECT CITY FROM customers LIMIT 1)",
    # window functions
    "SELECT ORDERNO, CUSTID, SUM(AMOUNT) OVER (PARTITION BY CUSTID ORDER BY ORDERNO), "
    "RANK() OVER (ORDER BY AMOUNT DESC, ORDERNO), "
    "LAG(ODATE) OVER (PARTITION BY CUSTID ORDER BY ODATE, ORDERNO) FROM orders ORDER BY ORDERNO",
    "SELECT CITY, NAME, ROW_NUMBER() OVER (PARTITION BY CITY ORDER BY SINCE DESC, ID) "
    "FROM customers ORDER BY CITY, 3",
    # subqueries
    "SELECT NAME FROM customers WHERE ID NOT IN "
    "(SELECT CUSTID FROM orders WHERE CUSTID IS NOT NULL) ORDER BY NAME, ID",
    "SELECT ORDERNO, AMOUNT FROM orders o WHERE AMOUNT > "
    "(SELECT AVG(AMOUNT) FROM orders WHERE CUSTID = o.CUSTID) ORDER BY ORDERNO",
    "WITH spent AS (SELECT CUSTID, SUM(AMOUNT) AS total FROM orders WHERE CUSTID NOT NULL "
    "GROUP BY CUSTID) "
    "SELECT c.NAME, s.total FROM customers c JOIN spent s ON s.CUSTID = c.ID "
    "WHERE s.total = (SELECT MAX(total) FROM spent)",
    "SELECT NAME FROM customers WHERE EXISTS (SELECT 1 FROM orders WHERE CUSTID = ID AND PAID) "
    "AND SINCE >= date('2015-01-01') ORDER BY NAME, ID",
]


def field_text(field, value):
    _, kind, length, decimals = field
    if value is None:
        return " " * length
    if kind == "N":
        return f"{value:{length}.{decimals}f}"
    if kind == "D":
        return value.strftime("%Y%m%d")
    if kind == "L":
        return "T" if value else "F"
    return value.encode("cp1252").ljust(length).decode("cp1252")


def write_table(path, fields, rows, deleted):
    """A dBase III table of rows (Python values, None for a blank), the
    rows whose index is in deleted marked deleted."""
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    header = struct.pack("<BBBBIHH", 0x03, 124, 12, 24, len(rows), header_length,
                         record_length)
    header += bytes(17) + b"\x03" + bytes(2)  # byte 29: Windows-1252
    for name, kind, length, decimals in fields:
        header += name.encode().ljust(11, b"\0") + kind.encode() + bytes(4)
        header += bytes([length, decimals]) + bytes(14)
    body = bytearray(header + b"\r")
    for i, row in enumerate(rows):
        body += b"*" if i in deleted else b" "
        for field, value in zip(fields, row):
            body += field_text(field, value).encode("cp1252")
    body += b"\x1a"
    Path(path).write_bytes(bytes(body))


def as_sql(field, value):
    """What SQL holds of a value: a blank is NULL, a date ISO text, a
    logical 1/0, a text without its trailing blanks (a blank one empty)."""
    kind = field[1]
    if kind == "C":
        return field_text(field, value).rstrip(" ")
    if value is None:
        return None
    if kind == "D":
        return value.isoformat()
    if kind == "L":
        return int(value)
    return value


def same(got, expected):
    """Rows alike; sums of doubles may differ in their last digits where
    the two plans add the rows in another order."""
    if isinstance(got, list) and isinstance(expected, list):
        return len(got) == len(expected) and all(map(same, got, expected))
    if isinstance(got, float) or isinstance(expected, float):
        return isinstance(got, (int, float)) and math.isclose(got, expected, rel_tol=1e-12)
    return got == expected


def generate():
    chance = random.Random(20261224)
    cities = ["Oslo", "Bergen", "Zürich", "Genève", "Tromsø", "Ålesund", ""]
    customers = []
    for i in range(1, 401):
        since = datetime.date(2005, 1, 1) + datetime.timedelta(days=chance.randrange(7000))
        customers.append([i, f"Cust{chance.randrange(1000):03d} é{i % 7}",
                          chance.choice(cities) or None,
                          since if chance.random() > 0.05 else None])
    orders = []
    for i in range(1, 5001):
        amount = round(chance.uniform(-50, 5000), 2) if chance.random() > 0.03 else None
        day = datetime.date(2019, 1, 1) + datetime.timedelta(days=chance.randrange(2200))
        paid = chance.choice([True, False, None])
        orders.append([i, chance.randrange(1, 340) if chance.random() > 0.02 else None,
                       amount, chance.randrange(0, 100),
                       day if chance.random() > 0.04 else None, paid,
                       chance.choice(["", "rush", "gift, wrapped", 'say "hi"', "n\u00e5"]) or None])
    return customers, orders


def main():
    cli = sys.argv[1]
    customers, orders = generate()
    deleted = {0, 17, 4999}
    with tempfile.TemporaryDirectory() as folder:
        write_table(Path(folder) / "customers.dbf", CUSTOMERS, customers, set())
        write_table(Path(folder) / "ORDERS.DBF", ORDERS, orders, deleted)
        native = sqlite3.connect(":memory:")
        for name, fields, rows, gone in (("customers", CUSTOMERS, customers, set()),
                                         ("orders", ORDERS, orders, deleted)):
            types = {"N": "", "C": "TEXT", "D": "TEXT", "L": "INTEGER"}
            columns = ", ".join(f"{f[0]} {types[f[1]] or ('REAL' if f[3] else 'INTEGER')}"
                                for f in fields)
            native.execute(f"CREATE TABLE {name}({columns})")
            native.executemany(
                f"INSERT INTO {name} VALUES ({', '.join('?' * len(fields))})",
                [[as_sql(f, v) for f, v in zip(fields, row)]
                 for i, row in enumerate(rows) if i not in gone])
        differ = 0
        for query in QUERIES:
            expected = [list(row) for row in native.execute(query)]
            run = subprocess.run([cli, "sql", query, folder, "--format", "jsonl"],
                                 capture_output=True)
            if run.returncode != 0:
                print(f"{query}\n  {run.stderr.decode().strip()}")
                differ += 1
                continue
            lines = [json.loads(line) for line in run.stdout.decode().splitlines()]
            got = [line["values"] for line in lines[1:]]
            if not same(got, expected) or not expected:
                print(f"{query}\n  sql:     {got[:3]} ... ({len(got)} rows)\n"
                      f"  sqlite3: {expected[:3]} ... ({len(expected)} rows)")
                differ += 1
        print(f"{len(QUERIES)} queries compared, {differ} differ")
        return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
