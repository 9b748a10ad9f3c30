"""Compares `tabulon-cli records` with Debian's dbfread, value by value, on
every table of a corpus of tables other programs wrote.

    records_vs_dbfread.py TABULON_CLI CORPUS_FOLDER

Exits 0 when every value agrees, 1 when a table differs (each difference
printed), 77 (skipped) when the corpus or dbfread is not there.

dbfread reads the values, and its field parser decodes each field's bytes;
where dbfread reads a table otherwise than the rules Tabulon follows, the
difference is spelled out below, each where it applies, and the value
compared is dbfread's own with that one rule put right.
"""

import base64
import codecs
import datetime
import json
import os
import struct
import subprocess
import sys
from decimal import Decimal

try:
    import dbfread
    from dbfread.field_parser import FieldParser
    from dbfread.codepages import codepages
    from dbfread.memo import DB3MemoFile, DB4MemoFile, VFPMemo, VFPMemoFile, TextMemo
except ImportError:
    print("dbfread is not installed (Debian: python3-dbfread)")
    sys.exit(77)

SKIPPED = 77

# The values three dBase 7 tables hold, read off their bytes by hand: round
# numbers, the largest integers, negative and positive doubles, days before
# and after 1970. Checked as well as compared, they pin the dBase 7 decoders
# below.
KNOWN_VALUES = {
    "dBaseVII_int.dbf": [1, -1, 5000000, -5000000, 2147483647, -2147483647],
    "dBaseVII_double.dbf": [Decimal("-199.99"), Decimal("-74.62"), Decimal("43.65"),
                            Decimal("150.48"), 0],
    "dBaseVII_ts.dbf": [
        "1601-01-01T00:00:00", "1601-01-02T00:00:00", "1601-01-03T00:00:00",
        "1970-01-01T00:00:00", "1970-01-02T00:00:00", "1970-01-03T00:00:00",
        "1900-01-01T00:00:00", "1900-01-02T00:00:00", "1900-01-03T00:00:00",
        "2000-01-01T00:00:00", "2000-01-02T00:00:00", "2000-01-03T00:00:00",
        "2000-01-04T00:00:00", "2000-01-05T00:00:00", "2000-01-10T00:00:00",
    ],
}


def is_level7(data):
    """dBase 7: version 0x8C, or 0x04 with a header of 68 bytes, 48 per
    field and the terminator last."""
    header_length = struct.unpack_from("<H", data, 8)[0]
    shaped = (header_length >= 69 and (header_length - 69) % 48 == 0 and
              len(data) >= header_length and data[header_length - 1] == 0x0D)
    return data[0] == 0x8C or (data[0] == 0x04 and shaped)


class Level7Field:
    def __init__(self, descriptor, encoding):
        self.name = descriptor[:32].split(b"\0")[0].decode(encoding, "windows")
        self.type = chr(descriptor[32])
        self.length = descriptor[33]
        self.decimal_count = descriptor[34]


class Level7Table(dbfread.DBF):
    """dbfread reads every table's descriptors as 32-byte ones from offset
    32; dBase 7 keeps 48-byte ones from offset 68."""

    def _read_field_headers(self, infile):
        infile.seek(68)
        while True:
            descriptor = infile.read(48)
            if len(descriptor) < 48 or descriptor[0] == 0x0D:
                break
            field = Level7Field(descriptor, self.encoding)
            self.fields.append(field)
            self.field_names.append(field.name)


class Parser(FieldParser):
    # dbfread 2.0.7 knows no W (Visual FoxPro 9's blob memo): it is a
    # binary memo as G is.
    parseW = FieldParser.parseG

    # Nor Q (varbinary): its bytes as they are.
    def parseQ(self, field, data):
        return bytes(data)


class Level7Parser(Parser):
    """dbfread decodes dBase 7's I and + as little-endian integers, O as a
    little-endian double and @ as a Visual FoxPro date-time; dBase 7 stores
    them big-endian so that they sort as bytes."""

    def parseI(self, field, data):
        return struct.unpack(">i", bytes([data[0] ^ 0x80]) + data[1:])[0]

    parse2B = parseI

    def parseO(self, field, data):
        (bits,) = struct.unpack(">Q", data)
        bits = bits ^ (1 << 63) if bits >> 63 else ~bits & ((1 << 64) - 1)
        return struct.unpack(">d", struct.pack(">Q", bits))[0]

    def parse40(self, field, data):
        (milliseconds,) = struct.unpack(">d", data)
        if milliseconds == 0:
            return None
        day, rest = divmod(int(round(milliseconds)), 86400000)
        return datetime.datetime.fromordinal(day) + datetime.timedelta(milliseconds=rest)


def encoding_of(data):
    """The code page Tabulon reads a table's texts in (there are no .cpg
    files in the corpus): the language driver's, else Windows-1252. dbfread
    falls back to ASCII."""
    return codepages[data[29]][0] if data[29] in codepages and data[29] else "cp1252"


def windows_replacement(error):
    """Python's cp936 leaves out 0x80, which Windows' code page 936 (and
    iconv's) holds as the euro sign; other bytes that do not decode are
    U+FFFD, as in Tabulon."""
    if error.encoding == "gbk" and error.object[error.start] == 0x80:
        return "\u20ac", error.start + 1
    return "\ufffd", error.start + 1


codecs.register_error("windows", windows_replacement)


def json_value(text):
    return json.loads(text, parse_float=Decimal)


def date_time_text(value):
    text = value.isoformat(timespec="milliseconds")
    return text[:-4] if text.endswith(".000") else text


def null_flag_bits(fields):
    """Visual FoxPro's _NullFlags: a bit per nullable field, and before it,
    for V and Q fields, a bit that says the value is shorter than the field.
    dbfread ignores _NullFlags, so it reads a null as the bytes beneath it
    and a short varchar with its length byte."""
    bits, bit = {}, 0
    for field in fields:
        if field.type == "0":
            continue
        entry = {}
        if field.type in "VQ":
            entry["varlength"] = bit
            bit += 1
        if getattr(field, "flags", 0) & 0x02:
            entry["null"] = bit
            bit += 1
        bits[field.name] = entry
    return bits


def descriptor_flags(data, fields):
    """The flag byte of each Visual FoxPro descriptor (dbfread calls it
    reserved; dBase reserves it)."""
    for i, field in enumerate(fields):
        field.flags = data[32 + 32 * i + 18]


class Level4MemoFile(DB4MemoFile):
    """dbfread reads a dBase IV block's length as the text's, so it reads 8
    bytes past it, then cuts the text at its first 0x1F, and takes blocks as
    512 bytes long; the length counts the block's 8-byte start, the text
    runs to it, and the block size is the memo header's."""

    def _init(self):
        self._seek(20)
        self.block_size = struct.unpack("<H", self._read(2))[0] or 512

    def __getitem__(self, index):
        if index <= 0:
            return None
        self._seek(index * self.block_size)
        start, length = struct.unpack("<4sL", self._read(8))
        if start != b"\xff\xff\x08\x00" or length < 8:
            raise ValueError("damaged memo block")
        data = self._read(length - 8)
        if len(data) != length - 8:
            raise ValueError("memo past the end of the file")
        return data


LEVEL4_VERSIONS = (0x04, 0x05, 0x43, 0x63, 0x7B, 0x8B, 0x8C, 0x8E, 0xCB)


def open_memo(table):
    """dbfread reads a .dbt beside a table of any version but 0x83 as dBase
    IV's; only dBase IV, 5 and 7 write that form, the others dBase III's
    512-byte blocks ending at 0x1A."""
    name = table.memofilename
    if not name:
        return None
    if name.lower().endswith(".fpt"):
        return VFPMemoFile(name)
    if table.header.dbversion in LEVEL4_VERSIONS:
        return Level4MemoFile(name)
    return DB3MemoFile(name)


def base64_text(data):
    return {"base64": base64.b64encode(data).decode()}


def expected_value(table, parser, memo, field, raw, record, null_bits, null_flags_at, encoding):
    """The value Tabulon should give: dbfread's, with the rules above."""
    unreadable = {"unreadable": raw.decode(encoding, "windows")}
    bits = null_bits.get(field.name, {})
    if null_flags_at is not None and bits:
        at, length = null_flags_at
        flags = record[at:at + length]

        def bit_set(bit):
            return bit // 8 < len(flags) and flags[bit // 8] >> (bit % 8) & 1

        if "null" in bits and bit_set(bits["null"]):
            return None
        if "varlength" in bits and bit_set(bits["varlength"]):
            raw = raw[:raw[-1]]
        # dbfread strips a varchar as it strips a C field; it holds its
        # value exactly.
        if field.type == "V":
            return raw.decode(encoding, "windows")
    # dBase fills a number too wide for its field with '*'; dbfread strips
    # them (a field of stars is None to it), but no number can be read there.
    if field.type in "NF" and b"*" in raw:
        return unreadable
    # NULs pad numbers and dates as blanks do (a field of them is blank):
    # dbfread refuses them.
    if field.type in "NFD" and raw.strip(b" \0") == b"":
        return None
    if field.type in "NF":
        raw = raw.strip(b"\0")
    visual = table.header.dbversion in (0x30, 0x31, 0x32)
    if field.type in "MGPW" or (field.type == "B" and not visual):
        try:
            index = parser._parse_memo_index(raw)
        except ValueError:
            return unreadable
        if index == 0:
            return None
        # A pointer with no memo file: dbfread (told to go on without it)
        # gives None; the memo is unreadable.
        if memo is None:
            return unreadable
        # FoxPro's memo header fills the first 512 bytes: dbfread reads a
        # pointer into it as a memo.
        if isinstance(memo, VFPMemoFile) and index * memo.header.blocksize < 512:
            return unreadable
        try:
            value = memo[index]
        except (ValueError, struct.error, IOError):
            return unreadable
        # G, P, W and B memos are binary; so are Visual FoxPro's binary
        # memos (an M field flagged 0x04), which dbfread decodes as text.
        binary = (field.type != "M" or getattr(field, "flags", 0) & 0x04 or
                  (isinstance(value, VFPMemo) and not isinstance(value, TextMemo)))
        return base64_text(value) if binary else value.decode(encoding, "windows")
    try:
        value = parser.parse(field, raw)
    except (ValueError, struct.error, OverflowError):
        # dbfread refuses the value; Tabulon gives its raw text.
        return unreadable
    if isinstance(value, bytes):
        return base64_text(value) if field.type == "Q" else value
    return expected_form(value)


def expected_form(value):
    if isinstance(value, datetime.datetime):
        return date_time_text(value)
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, float):
        if value != value:
            return "NaN"
        if value in (float("inf"), float("-inf")):
            return "Infinity" if value > 0 else "-Infinity"
    return value


def same(ours, theirs):
    if isinstance(theirs, float) and isinstance(ours, (Decimal, int)) and \
            not isinstance(ours, bool):
        return float(ours) == theirs
    if isinstance(theirs, (int, Decimal)) and not isinstance(theirs, bool) and \
            isinstance(ours, (int, Decimal)) and not isinstance(ours, bool):
        return Decimal(ours) == Decimal(theirs)
    return type(ours) is type(theirs) and ours == theirs


def compare_table(cli, path):
    """The differences between the two readings of one table, as text."""
    data = open(path, "rb").read()
    encoding = encoding_of(data)
    level7 = is_level7(data)
    kind = Level7Table if level7 else dbfread.DBF
    table = kind(path, encoding=encoding, ignore_missing_memofile=True,
                 char_decode_errors="windows", parserclass=Level7Parser if level7 else Parser)
    if data[0] in (0x30, 0x31, 0x32):
        descriptor_flags(data, table.fields)
    memo = open_memo(table)
    parser = (Level7Parser if level7 else Parser)(table, memo)

    run = subprocess.run([cli, "records", path], capture_output=True)
    problems = []
    if run.returncode != 0:
        return ["exit status %d: %s" % (run.returncode, run.stderr.decode(errors="replace"))]
    visual = table.header.dbversion in (0x30, 0x31, 0x32)
    memo_fields = any(f.type in "MGPW" or (f.type == "B" and not visual) for f in table.fields)
    said = run.stderr.decode(errors="replace").splitlines()
    if len(said) != (1 if memo_fields and memo is None else 0):
        problems.append("standard error: %r" % said)
    lines = run.stdout.decode("utf-8").splitlines()
    columns = json.loads(lines[0])["columns"]
    shown = [f for f in table.fields if f.type != "0"]
    if [(c["name"], c["type"], c["length"]) for c in columns] != \
            [(f.name, f.type, f.length) for f in shown]:
        problems.append("columns %r, dbfread %r" % (
            columns, [(f.name, f.type, f.length) for f in shown]))
        return problems

    # Tabulon reads the header's count of records, each one record length
    # of the header long, up to the last whole one the file holds. dbfread
    # steps 1 + the field lengths, stops at a 0x1A deletion flag and leaves
    # out records whose flag is neither blank nor '*'.
    header = table.header
    held = max(0, (len(data) - header.headerlen) // header.recordlen) if header.recordlen else 0
    count = min(header.numrecords, held)
    rows = [json_value(line) for line in lines[1:]]
    if len(rows) != count:
        problems.append("%d records, expected %d" % (len(rows), count))
        return problems

    offsets, at = [], 1
    for field in table.fields:
        offsets.append(at)
        at += field.length
    null_bits = null_flag_bits(table.fields) if header.dbversion in (0x30, 0x31, 0x32) else {}
    null_flags_at = None
    for field, offset in zip(table.fields, offsets):
        if field.type == "0":
            null_flags_at = (offset, field.length)

    slices = []
    for index in range(count):
        record = data[header.headerlen + index * header.recordlen:][:header.recordlen]
        slices.append([record[offset:offset + field.length]
                       for field, offset in zip(table.fields, offsets)])
        row = rows[index]
        if row["recno"] != index or row["deleted"] != (record[:1] == b"*"):
            problems.append("record %d: recno %r, deleted %r" % (index, row["recno"], row["deleted"]))
        values = iter(row["values"])
        for field, raw in zip(table.fields, slices[index]):
            if field.type == "0":
                continue
            theirs = expected_value(table, parser, memo, field, raw, record, null_bits,
                                    null_flags_at, encoding)
            ours = next(values)
            if not same(ours, theirs):
                problems.append("record %d, %s (%s): %s, expected %s" % (
                    index, field.name, field.type, shortened(ours), shortened(theirs)))

    # Where dbfread steps through the records as Tabulon does (whole
    # records, every flag blank or '*'), its own iteration reads the same
    # bytes for each field of the records it keeps as were compared above.
    flags = [data[header.headerlen + i * header.recordlen] for i in range(count)]
    if header.recordlen == 1 + sum(f.length for f in table.fields) and \
            all(flag in b" *" for flag in flags):
        raw_table = kind(path, encoding=encoding, ignore_missing_memofile=True, raw=True,
                         char_decode_errors="windows", parserclass=Parser, recfactory=None)
        kept = [i for i in range(count) if flags[i] == ord(" ")]
        read = list(raw_table.records)
        if len(read) != len(kept):
            problems.append("dbfread iterates %d records, %d expected" % (len(read), len(kept)))
        for index, fields in zip(kept, read):
            if [value for _, value in fields] != slices[index]:
                problems.append("record %d: dbfread's iteration reads other bytes" % index)

    known = KNOWN_VALUES.get(os.path.basename(path))
    if known is not None and [row["values"][0] for row in rows] != known:
        problems.append("values %r, known to be %r" % ([r["values"][0] for r in rows], known))
    return problems


def shortened(value):
    text = repr(value)
    return text if len(text) <= 120 else text[:100] + "... (%d characters)" % len(text)


def main():
    cli, corpus = sys.argv[1], sys.argv[2]
    if not os.path.isdir(corpus):
        print("no corpus at %s" % corpus)
        return SKIPPED
    paths = sorted(os.path.join(folder, name) for folder, _, names in os.walk(corpus)
                   for name in names if name.lower().endswith(".dbf"))
    failed, compared = 0, 0
    for path in paths:
        with open(path, "rb") as table:
            if table.read(1) == b"\x02":
                continue  # dBase II, which records refuses
        problems = compare_table(cli, path)
        compared += 1
        if problems:
            failed += 1
            print("%s:" % path)
            for problem in problems[:20]:
                print("  " + problem)
            if len(problems) > 20:
                print("  ... %d more" % (len(problems) - 20))
    print("%d tables compared, %d differ" % (compared, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
