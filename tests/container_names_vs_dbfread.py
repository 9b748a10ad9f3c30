#!/usr/bin/env python3
"""The corpus's Visual FoxPro database containers read by Debian's dbfread,
their memos from the .dct beside them, against `tabulon-cli`: `records` of a
container gives the objects dbfread reads, `check` finds nothing amiss in
it, and `sql --schema` over the container's folder names each table it
lists, and its columns, with the long names it holds (a table's fields are
the Field objects whose PARENTID is the table's OBJECTID, in OBJECTID
order).

  container_names_vs_dbfread.py TABULON_CLI CORPUS
Exits 0 when all agree, 1 when any differs (each difference printed), 77
(skipped) without the corpus or dbfread.
"""
import base64
import json
import re
import struct
import subprocess
import sys
from pathlib import Path

try:
    import dbfread
    from dbfread.memo import VFPMemoFile
except ImportError:
    print("dbfread is not installed (Debian: python3-dbfread)")
    sys.exit(77)

# Latin-1 gives every memo byte back as it is, for the properties' bytes.
ENCODING = "latin-1"


def in_any_case(folder, name):
    for entry in folder.iterdir():
        if entry.name.lower() == name.lower():
            return entry
    return None


class Container(dbfread.DBF):
    """dbfread takes a memo file for a .fpt or a .dbt; a container's is a .dct
    in FoxPro's form."""

    def _get_memofilename(self):
        path = Path(self.filename)
        return str(in_any_case(path.parent, path.stem + ".dct"))

    def _open_memofile(self):
        return VFPMemoFile(self.memofilename)


def table_file(properties):
    """Property 1 of a table: the path of its file. Each property is its
    length (4 bytes, little-endian, counting all of it), 2 bytes, its number
    and its value."""
    data = properties.encode(ENCODING) if isinstance(properties, str) else properties or b""
    at = 0
    while at + 7 <= len(data):
        (length,) = struct.unpack_from("<I", data, at)
        if length < 7:
            break
        if data[at + 6] == 1:
            return data[at + 7:at + length].split(b"\0")[0].decode(ENCODING).replace("\\", "/")
        at += length
    return None


def schema_tables(output):
    """CREATE TABLE statements as {name: [columns]}, the hidden ones left out."""
    tables = {}
    for line in output.splitlines():
        match = re.match(r'CREATE TABLE "((?:[^"]|"")*)"\((.*)\);$', line)
        columns = re.findall(r'"((?:[^"]|"")*)" (\w+)( HIDDEN)?', match.group(2))
        tables[match.group(1).replace('""', '"')] = [
            name.replace('""', '"') for name, _, hidden in columns if not hidden]
    return tables


def compare(cli, path):
    differences = []
    container = Container(str(path), encoding=ENCODING, load=True)
    objects = list(container.records)

    records = subprocess.run([cli, "records", str(path)], capture_output=True)
    lines = [json.loads(line) for line in records.stdout.decode().splitlines()]
    if records.returncode != 0 or records.stderr:
        differences.append(f"records: {records.stderr.decode().strip()}")
    names = [c["name"] for c in lines[0]["columns"]] if lines else []
    got = [dict(zip(names, row["values"])) for row in lines[1:] if not row["deleted"]]
    for number, (ours, theirs) in enumerate(zip(got, objects)):
        prop = theirs["PROPERTY"]
        expected = (theirs["OBJECTID"], theirs["PARENTID"], theirs["OBJECTTYPE"].rstrip(),
                    theirs["OBJECTNAME"].rstrip(),
                    None if prop is None else prop.encode(ENCODING))
        value = ours["PROPERTY"]
        read = (ours["OBJECTID"], ours["PARENTID"], ours["OBJECTTYPE"], ours["OBJECTNAME"],
                None if value is None else base64.b64decode(value["base64"]) if "base64" in value
                else value)
        if read != expected:
            differences.append(f"object {number}: records {read}, dbfread {expected}")
    if len(got) != len(objects):
        differences.append(f"records gives {len(got)} objects, dbfread {len(objects)}")

    check = subprocess.run([cli, "check", str(path)], capture_output=True)
    if check.returncode != 0 or check.stdout or check.stderr:
        differences.append(f"check: {check.stdout.decode().strip()} {check.stderr.decode().strip()}")

    schema = subprocess.run([cli, "sql", "--schema", str(path.parent)], capture_output=True)
    tables = schema_tables(schema.stdout.decode())
    for table in (o for o in objects if o["OBJECTTYPE"].strip() == "Table"):
        name = table["OBJECTNAME"].rstrip()
        file = table_file(table["PROPERTY"])
        fields = sorted((o for o in objects if o["OBJECTTYPE"].strip() == "Field"
                         and o["PARENTID"] == table["OBJECTID"]), key=lambda o: o["OBJECTID"])
        long_names = [f["OBJECTNAME"].rstrip() for f in fields]
        own = [f for f in dbfread.DBF(str(path.parent / file), load=False).field_names
               if f != "_NullFlags"]
        if len(own) != len(long_names):
            differences.append(f"{name}: {len(long_names)} Field objects for {len(own)} fields")
        elif tables.get(name) != long_names:
            differences.append(f"{name}: sql has {tables.get(name)}, the container {long_names}")
    return differences


def main():
    cli, corpus = sys.argv[1], Path(sys.argv[2])
    if not corpus.is_dir():
        return 77
    containers = sorted(p for p in corpus.rglob("*") if p.suffix.lower() == ".dbc" and p.is_file()
                        and p.read_bytes()[:1] in (b"\x30", b"\x31", b"\x32"))
    differ = 0
    for path in containers:
        differences = compare(cli, path)
        for difference in differences:
            print(f"{path}: {difference}")
        differ += bool(differences)
    print(f"{len(containers)} containers compared, {differ} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
