#!/usr/bin/env python3
"""A folder of tables of every layout and type goes into SQLite with
`tabulon-cli export sqlite` and into a PostgreSQL server this script starts
itself, through `export pgsql`'s script (psql -f) and through --connect; each
database, read back (Python's sqlite3, psql), holds what `records` gives,
under SQLite's type rule and under PostgreSQL's types. A table with NUL bytes
and a damaged memo loads with its counts said, and a failed export leaves an
earlier database as it was.

  db_export_vs_records.py TABULON_CLI MAKE_TABLE CORPUS|none

The PostgreSQL part is skipped where Debian's postgresql is not installed;
the whole script exits 77 (skipped) without python-dbf.
"""
import base64
import datetime
import json
import math
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
from decimal import Decimal
from pathlib import Path

try:
    import dbf
except ImportError:
    print("python-dbf is not installed (Debian: python3-dbf)")
    sys.exit(77)

CLI = MAKE_TABLE = None
PROBLEMS = []


def problem(text):
    PROBLEMS.append(text)
    print(text)


# Tables python-dbf writes: every layout it knows, memos, nulls, deleted
# records, dates before 1900 and after 2038.
TABLES = [
    ("db3", "cp1252", "NAME C(12); AGE N(3,0); BIG N(18,0); HUGE N(19,0); PRICE N(9,2); "
     "BORN D; OK L; NOTES M",
     [("Ann", 42, 123456789012345678, 999999999999999999, 12.5, datetime.date(1850, 5, 17),
       True, "a memo\r\nover\ttwo lines \\ with a backslash"),
      ("K\u00f6ln", None, None, None, -0.5, None, None, ""),
      ("Bob, \"B\"", 999, -1, 0, -9999.99, datetime.date(2099, 2, 28), False, "x" * 1500)],
     [1]),
    ("clp", "cp850", "TEXT C(300); N N(10,3)", [("x" * 299 + "\u00e9", -1.5), ("short", 0)], []),
    ("fp", "cp1252", "NAME C(10); AGE N(3,0); RATE F(8,2); BORN D; OK L; NOTES M; PIC G",
     [("Ann", 42, 12.5, datetime.date(1601, 1, 1), True, "a memo", b"\x00\x01binary\xff"),
      ("Bob", -7, None, None, False, "\u00e9t\u00e9", b"")],
     [0]),
    ("vfp", "cp1252", "NAME C(10) null; COUNT I; PRICE Y; RATIO B; WHEN T null; NOTES M; "
     "SIZE N(5,1) null; BORN D null; OK L null; PIC G; BLOB M binary",
     [("Ann", -7, Decimal("12.3456"), 1.5, datetime.datetime(2040, 2, 20, 20, 20, 20, 123000),
       "memo text", 3.5, datetime.date(2001, 1, 1), False, b"gen", b"bin\x00\xff"),
      (None, 2147483646, Decimal("-922337203685477.5807"), -0.0, None, "", None, None, None,
       b"", b""),
      ("Z\u00fcrich", -2147483647, Decimal("922337203685477.5807"), 1e308,
       datetime.datetime(1, 1, 1), "\u00e0 la carte", -9.9, datetime.date(9999, 12, 31),
       True, b"\xff" * 600, b"\x1a\x1a"),
      ("", 0, Decimal("0"), float("inf"), datetime.datetime(1899, 12, 31, 23, 59, 59),
       "", 0, None, None, b"", b""),
      ("", 1, Decimal("-0.0001"), float("nan"), None, "", None, None, None, b"", b"")],
     [2]),
]


def write_tables(folder):
    for kind, codepage, fields, rows, deleted in TABLES:
        table = dbf.Table(str(folder / (kind + ".dbf")), fields, dbf_type=kind, codepage=codepage)
        table.open(dbf.READ_WRITE)
        for row in rows:
            table.append(row)
        for index in deleted:
            dbf.delete(table[index])
        table.close()
    subprocess.run([sys.executable, MAKE_TABLE, "samples", str(folder)], check=True,
                   stdout=subprocess.DEVNULL)


def damaged_table(path):
    """A dBase III table whose texts hold NUL bytes (3 of them) and whose
    second memo points past the end of its memo file."""
    fields = [(b"NAME", b"C", 8), (b"NOTE", b"M", 10)]
    records = [b" " + b"a\x00b\x00c   " + b"1".rjust(10), b" " + b"\x00zz     " + b"99".rjust(10)]
    header = struct.pack("<BBBBIHH20x", 0x83, 124, 1, 1, len(records), 32 + 32 * 2 + 1,
                         1 + 8 + 10)
    for name, kind, length in fields:
        header += name.ljust(11, b"\x00") + kind + b"\x00" * 4 + bytes([length, 0]) + b"\x00" * 14
    path.write_bytes(header + b"\x0d" + b"".join(records) + b"\x1a")
    memo = struct.pack("<I", 2) + b"\x00" * 508 + b"the memo\x1a\x1a"
    path.with_suffix(".dbt").write_bytes(memo.ljust(1024, b"\x00"))


def cli(*arguments, check=True):
    run = subprocess.run([CLI, *arguments], capture_output=True)
    if check and run.returncode != 0:
        problem("%s: exit %d, %s" % (" ".join(arguments), run.returncode, run.stderr.decode()))
    return run


def readings(folder):
    """Each table by its name in SQL: its columns as records gives them,
    their names in SQL and its records' rows. sql --schema lists the tables
    in the order of their files' names."""
    paths = sorted(p for p in folder.iterdir() if p.suffix.lower() == ".dbf")
    schemas = cli("sql", "--schema", str(folder), "--with-deleted").stdout.decode().splitlines()
    tables = {}
    for path, statement in zip(paths, schemas):
        # CREATE TABLE "name"("column" TYPE, ..., "_recno" INTEGER HIDDEN, ...)
        head, _, body = statement.partition("(")
        names = [part.strip().split('"')[1] for part in body.split(",")]
        lines = cli("records", str(path)).stdout.decode().splitlines()
        columns = json.loads(lines[0])["columns"]
        rows = [json.loads(line, parse_float=Decimal, parse_int=Decimal) for line in lines[1:]]
        tables[head.split('"')[1]] = (columns, rows, names)
    return tables


def binary_of(value):
    return base64.b64decode(value["base64"]) if isinstance(value, dict) else None


def as_sqlite(value, column):
    """A value of records under SQLite's type rule."""
    kind = column["type"]
    if isinstance(value, dict):
        return binary_of(value) if "base64" in value else None
    if isinstance(value, bool):
        return 1 if value else 0
    if isinstance(value, str):
        if kind in ("T", "@"):
            return value.replace("T", " ", 1)
        if kind in ("B", "O"):
            return {"NaN": None, "Infinity": math.inf, "-Infinity": -math.inf}[value]
        return value.replace("\x00", "")
    if isinstance(value, Decimal):
        if kind in ("I", "+"):
            return int(value)
        if kind in ("N", "F") and column["decimals"] == 0 and value == value.to_integral() \
                and -2 ** 63 <= value < 2 ** 63 and "e" not in str(value).lower():
            return int(value)
        return float(value)
    return value


def same_sqlite(ours, theirs):
    # SQLite keeps a whole REAL as an integer in the file, so -0.0 reads back
    # as 0.0: the one sign it does not keep.
    if isinstance(theirs, float) and isinstance(ours, float):
        return ours == theirs and (ours == 0 or math.copysign(1, ours) == math.copysign(1, theirs))
    return type(ours) is type(theirs) and ours == theirs


def check_sqlite(database, tables, with_deleted):
    connection = sqlite3.connect(database)
    for name, (columns, rows, sql_names) in tables.items():
        declared = connection.execute(
            "SELECT name, type, pk FROM pragma_table_info(?)", (name,)).fetchall()
        got_names = [d[0] for d in declared]
        if got_names != sql_names[:len(got_names)] or declared[len(columns)][1:] != ("INTEGER", 1):
            problem("sqlite %s: columns %r, SQL names them %r" % (name, declared, sql_names))
            continue
        for column, (_, kind, _) in zip(columns, declared):
            wanted = {"D": "DATE", "T": "DATETIME", "@": "DATETIME"}.get(column["type"])
            if wanted and kind != wanted:
                problem("sqlite %s.%s: declared %s" % (name, column["name"], kind))
        expected = [[as_sqlite(v, c) for v, c in zip(row["values"], columns)] + [int(row["recno"])]
                    + ([1 if row["deleted"] else 0] if with_deleted else [])
                    for row in rows if with_deleted or not row["deleted"]]
        got = [list(row) for row in connection.execute(
            'SELECT * FROM "%s" ORDER BY rowid' % name.replace('"', '""'))]
        compare("sqlite " + name, columns, got, expected, same_sqlite)
    connection.close()


def compare(where, columns, got, expected, same):
    if len(got) != len(expected):
        problem("%s: %d rows, records has %d" % (where, len(got), len(expected)))
        return
    for number, (a, b) in enumerate(zip(got, expected)):
        cells = [(i, x, y) for i, (x, y) in enumerate(zip(a, b)) if not same(x, y)]
        if cells or len(a) != len(b):
            problem("%s: row %d: (column, database, records) %r" % (where, number, cells[:3]))
            return


def as_pgsql(value, column, fmt_vfp):
    """A value of records as psql's COPY TO STDOUT prints it under
    PostgreSQL's types, before its escapes."""
    kind = column["type"]
    if value is None or (isinstance(value, dict) and "unreadable" in value):
        return None
    binary = binary_of(value)
    if binary is not None:
        return "\\x" + binary.hex() if kind != "M" or fmt_vfp else \
            binary.decode("cp1252", "replace").replace("\x00", "")
    if isinstance(value, bool):
        return "t" if value else "f"
    if kind in ("T", "@"):
        date, _, time = value.partition("T")
        if "." in time:
            time = time.rstrip("0").rstrip(".")
        return date + " " + time
    if isinstance(value, str) and kind not in ("B", "O"):
        return value.replace("\x00", "")
    return value


def same_pgsql(ours, theirs):
    if isinstance(theirs, Decimal) and ours is not None:
        try:
            return Decimal(ours) == theirs
        except ArithmeticError:
            return False
    if isinstance(theirs, float) and ours is not None:
        return float(ours) == theirs
    if isinstance(theirs, str) and theirs in ("NaN", "Infinity", "-Infinity"):
        return ours == theirs
    return ours == theirs


def copy_fields(line):
    fields = []
    for field in line.split("\t"):
        if field == "\\N":
            fields.append(None)
            continue
        out, i = [], 0
        while i < len(field):
            if field[i] == "\\" and i + 1 < len(field):
                out.append({"n": "\n", "t": "\t", "r": "\r"}.get(field[i + 1], field[i + 1]))
                i += 2
            else:
                out.append(field[i])
                i += 1
        fields.append("".join(out))
    return fields


class Server:
    """A PostgreSQL server in a temporary folder, on a Unix socket only, run
    as the postgres user (the server refuses root)."""

    def __init__(self, folder):
        bindir = subprocess.run(["pg_config", "--bindir"], capture_output=True,
                                text=True).stdout.strip()
        self.bindir = Path(bindir)
        self.folder = folder
        folder.mkdir()
        shutil.chown(folder, "postgres")
        self.as_postgres(self.bindir / "initdb", "-D", folder / "data", "-A", "trust", "-U",
                         "postgres", "-E", "UTF8", "--no-locale")
        self.as_postgres(self.bindir / "pg_ctl", "-D", folder / "data", "-l", folder / "log",
                         "-o", "-c listen_addresses='' -k %s" % folder, "-w", "start")
        self.conninfo = "host=%s user=postgres dbname=postgres" % folder

    @staticmethod
    def available():
        bindir = shutil.which("pg_config") and subprocess.run(
            ["pg_config", "--bindir"], capture_output=True, text=True).stdout.strip()
        return bool(bindir) and (Path(bindir) / "initdb").exists() and shutil.which("psql") \
            and shutil.which("runuser")

    def as_postgres(self, *command):
        prefix = ["runuser", "-u", "postgres", "--"] if os.getuid() == 0 else []
        subprocess.run(prefix + [str(part) for part in command], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def psql(self, *arguments, check=True):
        return subprocess.run(["psql", "-X", "-q", "-d", self.conninfo, *arguments],
                              capture_output=True, text=True, check=check)

    def stop(self):
        self.as_postgres(self.bindir / "pg_ctl", "-D", self.folder / "data", "-m", "immediate",
                         "-w", "stop")


def check_pgsql(server, tables, schema, formats, with_deleted):
    for name, (columns, rows, sql_names) in tables.items():
        table = '%s."%s"' % (schema, name.lower())
        listed = server.psql("-A", "-t", "-c",
                             "SELECT column_name, data_type FROM information_schema.columns "
                             "WHERE table_schema = '%s' AND table_name = '%s' "
                             "ORDER BY ordinal_position" % (schema, name.lower())).stdout
        got_names = [line.split("|")[0] for line in listed.splitlines()]
        if got_names != [n.lower() for n in sql_names[:len(got_names)]] or not got_names:
            problem("pgsql %s: columns %r, SQL names them %r" % (name, got_names, sql_names))
            continue
        copied = server.psql("-c", "COPY (SELECT * FROM %s ORDER BY _recno) TO STDOUT" % table)
        got = [copy_fields(line) for line in copied.stdout.split("\n") if line]
        vfp = formats[name]
        expected = [[as_pgsql(v, c, vfp) for v, c in zip(row["values"], columns)]
                    + [str(row["recno"])] + (["t" if row["deleted"] else "f"] if with_deleted
                                              else [])
                    for row in rows if with_deleted or not row["deleted"]]
        compare("pgsql %s.%s" % (schema, name), columns, got, expected, same_pgsql)


def summary_lines(stderr):
    return sorted(line for line in stderr.decode().splitlines() if "records, " in line)


def main():
    global CLI, MAKE_TABLE
    CLI, MAKE_TABLE, corpus = sys.argv[1], sys.argv[2], sys.argv[3]
    work = Path(tempfile.mkdtemp())
    os.chmod(work, 0o755)  # for the server's user to reach its folder
    server = None
    try:
        folder = work / "tables"
        folder.mkdir()
        write_tables(folder)
        containers = Path(corpus) / "infused-dbf/spec/fixtures/foxprodb"
        folders = [folder] + ([containers] if containers.is_dir() else [])
        tables = {}
        formats = {}
        for source in folders:
            read = readings(source)
            tables.update(read)
            for name in read:
                formats[name] = source == containers or name in ("vfp", "orders")
        paths = [str(source) for source in folders]

        for with_deleted in (False, True):
            database = work / ("tables%d.db" % with_deleted)
            run = cli("export", "sqlite", *paths, str(database),
                      *(["--with-deleted"] if with_deleted else []))
            if run.returncode == 0:
                check_sqlite(database, tables, with_deleted)

        damaged = work / "damaged"
        damaged.mkdir()
        damaged_table(damaged / "notes.dbf")
        wanted = ["notes: 2 records, 1 unreadable values (NULL), 3 NUL bytes removed"]
        run = cli("export", "sqlite", str(damaged), str(work / "damaged.db"))
        if summary_lines(run.stderr) != wanted:
            problem("sqlite damaged: %r" % run.stderr)
        got = sqlite3.connect(work / "damaged.db").execute(
            "SELECT NAME, NOTE FROM notes ORDER BY _recno").fetchall()
        if got != [("abc", "the memo"), ("zz", None)]:
            problem("sqlite damaged: %r" % got)

        # A failed export leaves the earlier database as it was, and nothing
        # of its own behind.
        earlier = (work / "tables0.db").read_bytes()
        (damaged / "broken.dbf").write_bytes(b"\x03\x7c\x01\x01")
        run = cli("export", "sqlite", str(folder), str(damaged), str(work / "tables0.db"),
                  check=False)
        if run.returncode != 1 or (work / "tables0.db").read_bytes() != earlier or \
                sorted(p.name for p in work.iterdir() if p.name.startswith(".")):
            problem("failed export: exit %d, %r" % (run.returncode, run.stderr))
        (damaged / "broken.dbf").unlink()

        if not Server.available():
            print("PostgreSQL is not installed: its part is skipped")
        else:
            server = Server(work / "pg")
            # The script, into a schema of its own, then again with the
            # tables replaced; --connect into another.
            server.psql("-c", "CREATE SCHEMA script; CREATE SCHEMA connected")
            script = work / "tables.sql"
            cli("export", "pgsql", *paths, str(script), "--schema", "script")
            for attempt in (1, 2):
                loaded = server.psql("-f", str(script), check=False)
                if (loaded.returncode == 0) != (attempt == 1):
                    problem("psql -f, attempt %d: exit %d %s" % (
                        attempt, loaded.returncode, loaded.stderr))
            check_pgsql(server, tables, "script", formats, False)
            cli("export", "pgsql", *paths, str(script), "--schema", "script", "--replace-tables",
                "--with-deleted")
            loaded = server.psql("-f", str(script), check=False)
            if loaded.returncode != 0:
                problem("psql -f --replace-tables: %s" % loaded.stderr)
            check_pgsql(server, tables, "script", formats, True)

            run = cli("export", "pgsql", *paths, "--schema", "connected", "--connect",
                      server.conninfo)
            check_pgsql(server, tables, "connected", formats, False)
            loaded = summary_lines(run.stderr)
            if len(loaded) != len(tables):
                problem("--connect: %r" % run.stderr)
            # A table already there fails alone: the others load.
            server.psql("-c", "DROP TABLE connected.vfp")
            run = cli("export", "pgsql", *paths, "--schema", "connected", "--connect",
                      server.conninfo, check=False)
            if run.returncode != 1 or summary_lines(run.stderr) != [
                    line for line in loaded if line.startswith("vfp:")]:
                problem("--connect onto tables there: exit %d %r" % (run.returncode, run.stderr))

            run = cli("export", "pgsql", str(damaged), "--connect", server.conninfo)
            if summary_lines(run.stderr) != wanted:
                problem("pgsql damaged: %r" % run.stderr)
            got = server.psql("-A", "-t", "-c", "SELECT name, note FROM notes ORDER BY _recno")
            if got.stdout.splitlines() != ["abc|the memo", "zz|"]:
                problem("pgsql damaged: %r" % got.stdout)
    finally:
        if server:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("%d tables exported and read back, %d problems" % (len(tables), len(PROBLEMS)))
    return 1 if PROBLEMS else 0


if __name__ == "__main__":
    sys.exit(main())
