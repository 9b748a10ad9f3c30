#!/usr/bin/env python3
"""Writes dBase III and Visual FoxPro tables for Tabulon's samples and benchmarks.

  make-table.py samples DIR           the bundled samples: customers.dbf (+ .dbt), inventory.dbf,
                                      cyrillic.dbf (CP866, named by its language-driver byte),
                                      orders.dbf (+ .fpt: Visual FoxPro, binary fields, nulls)
  make-table.py big PATH RECORDS      a large table of several field types, for timing
  make-table.py sparse PATH RECORDS WRITTEN
                                      the large table's layout for RECORDS records, only the
                                      last WRITTEN of them written: a sparse file past 4 GiB

Everything is deterministic: the same command writes the same bytes.
"""
import random
import struct
import sys
from pathlib import Path

FIRST = ["José", "Zoë", "François", "Ángel", "Björn", "Chloé", "Mónica", "Jürgen", "Anaïs",
         "Søren", "Agnès", "Renée", "Mary", "John", "Ana", "Peter", "Grace", "Omar",
         "Li", "Élodie", "Noël", "Íñigo", "Ruth"]
LAST = ["García", "Müller", "Dubois", "Öztürk", "Hernández", "Smith", "Brontë", "Jäger",
        "Lefèvre", "Núñez", "O'Brien", "Nørgaard", "Coleman", "Weiß", "Peña", "Kowalski",
        "Fernández", "Gómez", "Laurent", "Young"]
CITIES = ["Zürich", "São Paulo", "Málaga", "Köln", "Genève", "Montréal", "Reykjavík", "Kraków",
          "Lisboa", "Oslo", "Nîmes", "Bogotá", "Dublin", "Austin", "Perth"]
NOTES = ["Prefers delivery before noon.", "Pays by transfer; invoice in €.",
         "Ask for the café order form.", "Account reviewed, no change.",
         "Moved office in spring; new address on file.", "Wants the catalogue in print."]
RU_FIRST = ["Иван", "Ольга", "Пётр", "Наталья", "Сергей", "Мария", "Алексей", "Елена", "Дмитрий",
            "Анна", "Юрий", "Татьяна"]
RU_LAST = ["Иванов", "Смирнова", "Кузнецов", "Попова", "Соколов", "Лебедева", "Новиков",
           "Морозова", "Волков", "Зайцева"]
RU_CITIES = ["Москва", "Санкт-Петербург", "Новосибирск", "Екатеринбург", "Казань", "Самара",
             "Омск", "Ростов-на-Дону", "Уфа", "Красноярск", "Пермь", "Воронеж"]
PRODUCTS = ["Crème brûlée mould", "Piñata, large", "Café au lait bowl", "Smörgåsbord tray",
            "Jalapeño sauce", "Façade paint", "Pâté terrine", "Müsli jar", "Garlic press",
            "Tea towel", "Bread knife", "Water jug"]


def encode(text):
    return text.encode("cp1252")


def dbf_bytes(version, fields, records, date=(124, 11, 5), language_driver=0x03):
    """fields: (name, type, length, decimals); records: (deleted, [cell bytes]) in field order."""
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(f[2] for f in fields)
    out = bytearray(struct.pack("<BBBBIHH", version, *date, len(records), header_length,
                                record_length))
    out += bytes(17) + bytes([language_driver]) + bytes(2)
    for name, kind, length, decimals in fields:
        out += name.encode("ascii").ljust(11, b"\0") + kind.encode("ascii") + bytes(4)
        out += bytes([length, decimals]) + bytes(14)
    out += b"\r"
    for deleted, cells in records:
        out += b"*" if deleted else b" "
        for (name, kind, length, _), cell in zip(fields, cells):
            assert len(cell) <= length, (name, cell)
            out += cell.rjust(length) if kind in "NM" else cell.ljust(length)
    out += b"\x1a"
    return bytes(out)


def memo_file(texts):
    """A dBase III memo file: 512-byte blocks, block 0 holding the next free block."""
    blocks = bytearray()
    numbers = []
    for text in texts:
        numbers.append(1 + len(blocks) // 512)
        body = encode(text) + b"\x1a\x1a"
        blocks += body.ljust((len(body) + 511) // 512 * 512, b"\0")
    head = struct.pack("<I", 1 + len(blocks) // 512).ljust(512, b"\0")
    return head + bytes(blocks), numbers


def customers():
    rng = random.Random(1995)
    fields = [("CUST_ID", "N", 6, 0), ("NAME", "C", 24, 0), ("CITY", "C", 16, 0),
              ("BALANCE", "N", 10, 2), ("JOINED", "D", 8, 0), ("ACTIVE", "L", 1, 0),
              ("NOTES", "M", 10, 0)]
    notes = [rng.choice(NOTES) for _ in range(40)]
    dbt, blocks = memo_file(notes)
    records = []
    for i in range(320):
        name = f"{rng.choice(FIRST)} {rng.choice(LAST)}"
        balance = rng.uniform(-500, 25000)
        joined = f"{rng.randint(1988, 2024)}{rng.randint(1, 12):02d}{rng.randint(1, 28):02d}"
        memo = str(blocks[i % len(blocks)]).encode() if i % 8 == 0 else b""
        records.append((i % 37 == 5, [str(1000 + i).encode(), encode(name),
                                      encode(rng.choice(CITIES)), f"{balance:.2f}".encode(),
                                      joined.encode(), rng.choice(b"TTTF?").to_bytes(1, "big"),
                                      memo]))
    return dbf_bytes(0x83, fields, records), dbt


def inventory():
    rng = random.Random(2024)
    fields = [("SKU", "C", 8, 0), ("PRODUCT", "C", 20, 0), ("QTY", "N", 5, 0),
              ("PRICE", "N", 8, 2), ("RESTOCKED", "D", 8, 0), ("DISCONT", "L", 1, 0)]
    records = []
    for i in range(1200):
        records.append((i % 97 == 13, [f"SK{i:06d}".encode(), encode(rng.choice(PRODUCTS)),
                                       str(rng.randint(0, 900)).encode(),
                                       f"{rng.uniform(0.5, 300):.2f}".encode(),
                                       f"2024{rng.randint(1, 12):02d}{rng.randint(1, 28):02d}".encode(),
                                       b"F" if rng.random() < 0.9 else b"T"]))
    return dbf_bytes(0x03, fields, records)


def cyrillic():
    """A small table in code page 866, which its header names (language driver 0x65)."""
    rng = random.Random(866)
    fields = [("KOD", "N", 5, 0), ("FAMILIYA", "C", 12, 0), ("IMYA", "C", 10, 0),
              ("GOROD", "C", 16, 0), ("SUMMA", "N", 10, 2)]
    records = []
    for i in range(40):
        first, last = rng.choice(RU_FIRST), rng.choice(RU_LAST)
        if first[-1] in "аяь" and not last.endswith("а"):
            last += "а"
        elif first[-1] not in "аяь" and last.endswith("а"):
            last = last[:-1]
        records.append((False, [str(100 + i).encode(), last.encode("cp866"),
                                first.encode("cp866"), rng.choice(RU_CITIES).encode("cp866"),
                                f"{rng.uniform(10, 90000):.2f}".encode()]))
    return dbf_bytes(0x03, fields, records, language_driver=0x65)


def fpt_file(texts, block_size=64):
    """A FoxPro memo file: a 512-byte header naming the block size, then typed blocks."""
    blocks = bytearray()
    numbers = []
    first = 512 // block_size
    for text in texts:
        numbers.append(first + len(blocks) // block_size)
        body = struct.pack(">II", 1, len(text)) + text
        blocks += body.ljust((len(body) + block_size - 1) // block_size * block_size, b"\0")
    head = struct.pack(">IHH", first + len(blocks) // block_size, 0, block_size).ljust(512, b"\0")
    return head + bytes(blocks), numbers


def orders():
    """A Visual FoxPro table: integers, currency, doubles, date-times, memo texts and a
    nullable field, whose nulls its _NullFlags field marks."""
    rng = random.Random(30)
    # name, type, length, decimals, field flags (0x02 nullable, 0x05 the system's null flags)
    fields = [("ORDER_ID", "I", 4, 0, 0), ("CUSTOMER", "C", 24, 0, 0), ("TOTAL", "Y", 8, 4, 0),
              ("WEIGHT", "B", 8, 2, 0), ("PLACED", "T", 8, 0, 0), ("SHIPPED", "D", 8, 0, 2),
              ("NOTES", "M", 4, 0, 0), ("_NullFlags", "0", 1, 0, 5)]
    memo_texts = [encode(t) for t in [
        "Deliver to the back door.\r\nCall ahead: the bell does not work.",
        "Gift wrap, no prices on the slip.",
        "Customer asked for the crème brûlée moulds in the same box.\r\nSecond line of the note.\r\nThird.",
    ]]
    fpt, blocks = fpt_file(memo_texts)
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1 + 263
    count = 60
    out = bytearray(struct.pack("<BBBBIHH", 0x30, 124, 11, 5, count, header_length, record_length))
    out += bytes(16) + bytes([0x02, 0x03]) + bytes(2)
    offset = 1
    for name, kind, length, decimals, flags in fields:
        out += name.encode("ascii").ljust(11, b"\0") + kind.encode("ascii")
        out += struct.pack("<I", offset) + bytes([length, decimals, flags]) + bytes(13)
        offset += length
    out += b"\r" + bytes(263)
    julian_2024 = 2460311  # 2024-01-01
    for i in range(count):
        shipped = i % 5 != 0
        day = julian_2024 + rng.randint(0, 330)
        placed = struct.pack("<II", day, rng.randint(8, 18) * 3600000 + rng.randint(0, 59) * 60000)
        ship_date = (f"2024{rng.randint(1, 12):02d}{rng.randint(1, 28):02d}".encode()
                     if shipped else b" " * 8)
        memo = struct.pack("<I", blocks[i % len(blocks)] if i % 4 == 0 else 0)
        out += b"*" if i % 23 == 7 else b" "
        out += struct.pack("<i", 5000 + i) + encode(f"{rng.choice(FIRST)} {rng.choice(LAST)}").ljust(24)
        out += struct.pack("<q", rng.randint(500, 9000000)) + struct.pack("<d", rng.randint(1, 4000) / 100)
        out += placed + ship_date + memo + bytes([0 if shipped else 1])
    out += b"\x1a"
    return bytes(out), fpt


BIG_FIELDS = [("ID", "N", 9, 0), ("NAME", "C", 30, 0), ("CITY", "C", 20, 0),
              ("AMOUNT", "N", 12, 2), ("BORN", "D", 8, 0), ("ACTIVE", "L", 1, 0),
              ("CODE", "C", 19, 0)]


def big_head(count):
    head = dbf_bytes(0x03, BIG_FIELDS, [])[:-1]
    return head[:4] + struct.pack("<I", count) + head[8:]


def write_big_records(out, first, end):
    """Records first to end - 1 of the big table, 100 bytes each, in chunks so memory stays
    small, then the end-of-file mark."""
    rng = random.Random(7 + first)
    names = [encode(f"{a} {b}").ljust(30) for a in FIRST for b in LAST]
    cities = [encode(c).ljust(20) for c in CITIES]
    chunk = bytearray()
    for i in range(first, end):
        chunk += b" " + str(i).encode().rjust(9) + names[i % len(names)] + \
            cities[i % len(cities)] + f"{(i * 37) % 100000 / 100:.2f}".encode().rjust(12) + \
            f"{1950 + i % 60}{1 + i % 12:02d}{1 + i % 28:02d}".encode() + b"TF"[i % 2:i % 2 + 1] + \
            f"Q{rng.randrange(10**17):017d}X".encode()
        if len(chunk) >= 1 << 20:
            out.write(chunk)
            chunk.clear()
    out.write(chunk + b"\x1a")


def write_big(path, count):
    with open(path, "wb") as out:
        out.write(big_head(count))
        write_big_records(out, 0, count)


def write_sparse(path, count, written):
    """The big table's header for count records, of which only the last `written` are
    written: the records before them are a hole that reads as zero bytes and takes no room
    on a file system that holds sparse files."""
    head = big_head(count)
    with open(path, "wb") as out:
        out.write(head)
        out.seek(len(head) + (count - written) * 100)
        write_big_records(out, count - written, count)


def main(argv):
    if len(argv) == 3 and argv[1] == "samples":
        folder = Path(argv[2])
        table, memo = customers()
        (folder / "customers.dbf").write_bytes(table)
        (folder / "customers.dbt").write_bytes(memo)
        (folder / "inventory.dbf").write_bytes(inventory())
        (folder / "cyrillic.dbf").write_bytes(cyrillic())
        table, memo = orders()
        (folder / "orders.dbf").write_bytes(table)
        (folder / "orders.fpt").write_bytes(memo)
    elif len(argv) == 4 and argv[1] == "big":
        write_big(argv[2], int(argv[3]))
    elif len(argv) == 5 and argv[1] == "sparse":
        write_sparse(argv[2], int(argv[3]), int(argv[4]))
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
