#!/usr/bin/env python3
"""records --encoding auto on tables that name no code page, against the
texts they were written from.

Generated tables: country and language names in the translations of Debian's
iso-codes, written in each code page the guess chooses among (names a page
cannot hold left out), byte 29 left 0, as a customer table: a name, a city
and a note. The corpus cases: cp1251.dbf (Windows-1251) and
dbase_03_cyrillic.dbf (UTF-8) with byte 29 set to 0, their right reading
what records gives of the first with its byte in place, and UTF-8 for the
second. A guess is right when records then prints the texts as written.
Usage: code_page_guess.py TABULON_CLI CORPUS|none
"""
import gettext
import json
import random
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ISO = Path("/usr/share/iso-codes/json")
LOCALES = "/usr/share/locale"

PAGES = {
    "utf-8": ["ru", "el", "pl", "de", "ja", "zh_CN", "ko", "he", "ar", "th", "tr", "cs"],
    "cp1250": ["pl", "cs", "hu", "sk", "sl", "hr", "ro"],
    "cp1251": ["ru", "uk", "bg", "sr", "mk", "be"],
    "cp1252": ["de", "fr", "es", "pt", "it", "nl", "sv", "da", "fi", "is", "ca"],
    "cp1253": ["el"],
    "cp1254": ["tr"],
    "cp1255": ["he"],
    "cp1256": ["ar", "fa"],
    "cp1257": ["lt", "lv", "et"],
    "cp874": ["th"],
    "cp437": ["de", "fr", "es"],
    "cp850": ["de", "fr", "es", "pt", "it", "da", "sv"],
    "cp852": ["pl", "cs", "hu", "sk", "sl", "hr"],
    "cp857": ["tr"],
    "cp862": ["he"],
    "cp866": ["ru", "bg", "be"],
    "cp737": ["el"],
    "cp932": ["ja"],
    "cp936": ["zh_CN"],
    "cp949": ["ko"],
    "cp950": ["zh_TW"],
    "koi8-r": ["ru", "bg"],
}

FIELDS = [("NAME", 40), ("CITY", 40), ("NOTE", 120)]


def translations(language):
    countries = [c["name"] for c in json.load(open(ISO / "iso_3166-1.json"))["3166-1"]]
    languages = [c["name"] for c in json.load(open(ISO / "iso_639-2.json"))["639-2"]]
    names = []
    for domain, words in (("iso_3166-1", countries), ("iso_639-2", languages)):
        try:
            translation = gettext.translation(domain, LOCALES, languages=[language])
        except OSError:
            continue
        names += [translation.gettext(word) for word in words]
    return names


def fits(text, page, length):
    try:
        return len(text.encode(page)) <= length
    except UnicodeEncodeError:
        return False


def write_table(path, rows, page):
    record_length = 1 + sum(length for _, length in FIELDS)
    header_length = 32 + 32 * len(FIELDS) + 1
    header = struct.pack("<BBBBIHH", 0x03, 126, 12, 24, len(rows), header_length,
                         record_length) + bytes(20)
    for name, length in FIELDS:
        header += name.encode().ljust(11, b"\0") + b"C" + bytes(4) + bytes([length, 0])
        header += bytes(14)
    body = bytearray(header + b"\r")
    for row in rows:
        body += b" "
        for (_, length), text in zip(FIELDS, row):
            body += text.encode(page).ljust(length, b" ")
    Path(path).write_bytes(bytes(body + b"\x1a"))


def generated_rows(language, page, chance):
    names = [n for n in translations(language) if fits(n, page, 40)]
    if len(names) < 30:
        return None
    rows = []
    for _ in range(60):
        note = ", ".join(chance.sample(names, 3))
        while not fits(note, page, 120):
            note = note.rsplit(", ", 1)[0]
        rows.append([chance.choice(names), chance.choice(names), note])
    return rows


def printed(cli, table):
    run = subprocess.run([cli, "records", "--encoding", "auto", str(table)], capture_output=True)
    lines = [json.loads(line) for line in run.stdout.decode().splitlines()]
    return [[v if isinstance(v, str) else None for v in line["values"]] for line in lines[1:]]


def main():
    cli, corpus = sys.argv[1], sys.argv[2]
    if not (ISO / "iso_3166-1.json").exists():
        print("iso-codes is not installed")
        return 77
    chance = random.Random(2026)
    right = wrong = 0
    with tempfile.TemporaryDirectory() as folder:
        for page, languages in PAGES.items():
            for language in languages:
                rows = generated_rows(language, page, chance)
                if rows is None:
                    continue
                table = Path(folder) / f"{language}-{page}.dbf"
                write_table(table, rows, page)
                expected = [[text.rstrip(" ") for text in row] for row in rows]
                if printed(cli, table) == expected:
                    right += 1
                else:
                    wrong += 1
                    print(f"{language} in {page}: not read as written")
        corpus_wrong = []
        if corpus != "none":
            fixtures = Path(corpus) / "infused-dbf/spec/fixtures"
            for name, truth in (("cp1251.dbf", None), ("dbase_03_cyrillic.dbf", "UTF-8")):
                data = bytearray((fixtures / name).read_bytes())
                if truth is None:
                    expected = printed(cli, fixtures / name)
                else:
                    run = subprocess.run([cli, "records", "--encoding", truth, str(fixtures / name)],
                                         capture_output=True)
                    expected = [[v if isinstance(v, str) else None for v in json.loads(l)["values"]]
                                for l in run.stdout.decode().splitlines()[1:]]
                data[29] = 0
                zeroed = Path(folder) / name
                zeroed.write_bytes(bytes(data))
                if printed(cli, zeroed) != expected:
                    corpus_wrong.append(name)
                    print(f"{name}: not read as written")
    share = right / (right + wrong)
    print(f"{right} of {right + wrong} generated tables read as written ({share:.0%}); "
          f"corpus cases wrong: {corpus_wrong or 'none'}")
    return 0 if share >= 0.9 and not corpus_wrong else 1


if __name__ == "__main__":
    sys.exit(main())
