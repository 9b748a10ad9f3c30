"""Checks `tabulon-cli profile` and `values` against Python's statistics and
collections over the same values, on tables it writes: exact figures where
the profile says they are exact, and within the stated bounds where a small
--budget makes it estimate.

    profile_vs_python.py TABULON_CLI

Exits 0 when every figure agrees, 1 when one differs.
"""

import collections
import datetime
import importlib.util
import json
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
found = importlib.util.spec_from_file_location("make_table", HERE.parent / "tools" / "make-table.py")
make_table = importlib.util.module_from_spec(found)
found.loader.exec_module(make_table)

CLI = sys.argv[1]
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def close(a, b, tolerance=1e-9):
    return a == b or (a is not None and b is not None and
                      math.isclose(a, b, rel_tol=tolerance, abs_tol=tolerance))


def run(*arguments):
    result = subprocess.run([CLI, *arguments], capture_output=True, env={**os.environ, "LC_ALL": "C"})
    if result.returncode != 0:
        raise SystemExit(f"{arguments}: exit {result.returncode}: {result.stderr.decode()}")
    return result.stdout.decode("utf-8")


# A table of numbers (with blanks), words of lowercase letters (whose order is
# the same in ICU's root collation and in Python), dates and logicals; records
# deleted here and there.
FIELDS = [("AMOUNT", "N", 10, 2), ("WORD", "C", 8, 0), ("DAY", "D", 8, 0), ("FLAG", "L", 1, 0),
          ("COUNT", "N", 6, 0)]


def exact_table(path, count):
    rng = random.Random(20)
    words = ["".join(rng.choice("abcdefgh") for _ in range(rng.randint(1, 6))) for _ in range(300)]
    rows, values = [], []
    for i in range(count):
        amount = None if rng.random() < 0.05 else rng.randint(-50000, 500000) / 100
        word = None if rng.random() < 0.1 else rng.choice(words[: rng.randint(1, 300)])
        day = None if rng.random() < 0.02 else (rng.randint(1900, 2030), rng.randint(1, 12),
                                                 rng.randint(1, 28))
        flag = rng.random() < 0.3
        number = rng.randint(0, 40) ** 2
        deleted = rng.random() < 0.03
        cells = [b"" if amount is None else f"{amount:.2f}".encode(),
                 b"" if word is None else word.encode(),
                 b"" if day is None else f"{day[0]:04d}{day[1]:02d}{day[2]:02d}".encode(),
                 b"T" if flag else b"F", str(number).encode()]
        rows.append((deleted, cells))
        values.append((deleted, [amount, word, day and "%04d-%02d-%02d" % day, flag, number]))
    Path(path).write_bytes(make_table.dbf_bytes(0x03, FIELDS, rows))
    return values


def ordered(counter):
    """Counter items as the frequency table gives them: count descending, ties ascending."""
    return sorted(counter.items(), key=lambda item: (-item[1], item[0]))


def check_exact(path, values, no_deleted):
    options = ["--no-deleted"] if no_deleted else []
    kept = [row for deleted, row in values if not (no_deleted and deleted)]
    profiles = json.loads(run("profile", "--format", "json", "--top", "12", *options, path))
    check("one profile a column", [p["name"] for p in profiles] == [f[0] for f in FIELDS])
    for index, profile in enumerate(profiles):
        name = f"{profile['name']}{' --no-deleted' if no_deleted else ''}"
        column = [row[index] for row in kept]
        present = [v for v in column if v is not None]
        counter = collections.Counter(present)
        check(f"{name}: exact", profile["exact"] is True)
        check(f"{name}: records", profile["records"] == len(kept))
        check(f"{name}: nulls", profile["nulls"] == len(column) - len(present))
        check(f"{name}: distinct", profile["distinct"] == len(counter))
        check(f"{name}: min and max", (profile["min"], profile["max"]) == (min(present), max(present)))
        top = [(t["value"], t["count"]) for t in profile["top"]]
        check(f"{name}: top values {top[:3]}", top == ordered(counter)[:12])
        if profile["type"] == "N":
            check(f"{name}: sum", close(profile["sum"], math.fsum(present)))
            check(f"{name}: mean", close(profile["mean"], statistics.fmean(present)))
            check(f"{name}: stddev", close(profile["stddev"], statistics.stdev(present)))
            q1, median, q3 = statistics.quantiles(present, n=4, method="inclusive")
            check(f"{name}: median", close(profile["median"], statistics.median(present)))
            check(f"{name}: quartiles {profile['q1']} {profile['q3']} vs {q1} {q3}",
                  close(profile["q1"], q1) and close(profile["q3"], q3) and close(median,
                                                                                 profile["median"]))
        if profile["type"] in "ND":
            check_histogram(name, profile, present, profile["type"] == "D")
        if profile["type"] == "C":
            check(f"{name}: lengths", (profile["shortest"], profile["longest"]) ==
                  (min(map(len, present)), max(map(len, present))))

    for index, (field, *_rest) in enumerate(FIELDS):
        column = [row[index] for row in kept]
        counter = collections.Counter(v for v in column if v is not None)
        expected = ordered(counter)
        nulls = column.count(None)
        if nulls:
            # Blanks sort after every value, so they come last among equal counts.
            place = next((i for i, (_, c) in enumerate(expected) if c < nulls), len(expected))
            expected.insert(place, (None, nulls))
        lines = [json.loads(line) for line in run("values", "--format", "jsonl", *options, path,
                                                  field).splitlines()]
        got = [(line["value"], line["count"]) for line in lines]
        check(f"values {field}: {got[:3]} vs {expected[:3]}", got == expected)
        check(f"values {field}: shares", all(close(line["share"], line["count"] / len(kept))
                                             for line in lines))


def nice_step(step):
    """Whether a step between numbers is 1, 2 or 5 times a power of ten."""
    exponent = math.floor(math.log10(step))
    return any(math.isclose(step, times * 10.0 ** exponent, rel_tol=1e-9) for times in (1, 2, 5, 10))


def day_start(text):
    return datetime.date.fromisoformat(text)


def check_histogram(name, profile, present, dates=False):
    """The bins of a number or date column: from the least value to the greatest, each from its
    start up to its end (the last up to and including the greatest), their counts those of the
    values, their inner edges at nice steps."""
    bins = profile["histogram"]
    values = sorted(present)
    check(f"{name}: histogram of {len(bins)} bins", 1 <= len(bins) <= 30)
    check(f"{name}: histogram from the least to the greatest",
          (bins[0]["from"], bins[-1]["to"]) == (values[0], values[-1]))
    check(f"{name}: histogram's bins adjoin",
          all(a["to"] == b["from"] for a, b in zip(bins, bins[1:])))
    counted = []
    for i, b in enumerate(bins):
        last = i == len(bins) - 1
        counted.append(sum(1 for v in values if b["from"] <= v and (v < b["to"] or last and v == b["to"])))
    got = [b["count"] for b in bins]
    check(f"{name}: histogram's counts {got[:5]} vs {counted[:5]}", got == counted)
    check(f"{name}: every value in a bin", sum(got) == len(values))
    inner = [b["from"] for b in bins[1:]]
    if len(inner) >= 2 and not dates:
        steps = {round(b - a, 9) for a, b in zip(inner, inner[1:])}
        check(f"{name}: histogram's steps {steps}", len(steps) == 1 and nice_step(steps.pop()))
    if len(inner) >= 2 and dates:
        days = [day_start(e) for e in inner]
        monthly = all(d.day == 1 for d in days)
        steps = {(b - a).days for a, b in zip(days, days[1:])}
        check(f"{name}: histogram's edges at month starts or even days {steps}",
              monthly or len(steps) == 1)
    if len(set(values)) >= 30:
        check(f"{name}: at least 10 bins of {len(set(values))} values", len(bins) >= 10)


def check_histogram_ends(path):
    """A column of one value, blanks and unreadable values left out of the bins, and a greatest
    value on an edge: in a bin of its own."""
    fields = [("ONE", "N", 5, 0), ("DAY", "D", 8, 0), ("EDGE", "N", 5, 0)]
    rows = [[b"5", b"20200101", b"0"], [b"5", b"20200101", b"100"], [b"", b"", b"50"],
            [b"x?y", b"2020XX01", b"99"]]
    Path(path).write_bytes(make_table.dbf_bytes(0x03, fields, [(False, r) for r in rows]))
    one, day, edge = json.loads(run("profile", "--format", "json", path))
    check(f"one value: {one['histogram']}",
          one["histogram"] == [{"from": 5, "to": 5, "count": 2}] and one["unreadable"] == 1)
    check(f"one date: {day['histogram']}",
          day["histogram"] == [{"from": "2020-01-01", "to": "2020-01-01", "count": 2}])
    check_histogram("greatest on an edge", edge, [0, 100, 50, 99])
    check(f"greatest on an edge: {edge['histogram'][-1]}",
          edge["histogram"][-1] == {"from": 100, "to": 100, "count": 1})


def check_estimates(path):
    """A column of a quarter of a million distinct numbers, some of them very common, profiled
    in a megabyte: each estimate within its stated bound."""
    rng = random.Random(3)
    count = 250_000
    heavy = {7: 30000, 11: 12000, 13: 5000}
    numbers = [n for n, times in heavy.items() for _ in range(times)]
    numbers += [rng.randint(100, 10**8) for _ in range(count - len(numbers))]
    rng.shuffle(numbers)
    fields = [("N", "N", 10, 0)]
    Path(path).write_bytes(make_table.dbf_bytes(0x03, fields,
                                                [(False, [str(n).encode()]) for n in numbers]))
    profile = json.loads(run("profile", "--format", "json", "--budget", "1", path))[0]
    check("estimated: not exact", profile["exact"] is False)
    distinct = len(set(numbers))
    check(f"estimated: distinct {profile['distinct']} within 3% of {distinct}",
          abs(profile["distinct"] - distinct) <= 0.03 * distinct)
    check_histogram("estimated", profile, numbers)
    check("estimated: min, max, sum and mean stay exact",
          (profile["min"], profile["max"]) == (min(numbers), max(numbers)) and
          close(profile["sum"], math.fsum(numbers)) and
          close(profile["mean"], statistics.fmean(numbers)) and
          close(profile["stddev"], statistics.stdev(numbers)))
    ordered_numbers = sorted(numbers)
    for name, share in (("q1", 0.25), ("median", 0.5), ("q3", 0.75)):
        # The value lies between those of the ranks 0.6% of the count either side.
        rank = share * (count - 1)
        low = ordered_numbers[max(0, math.floor(rank - 0.006 * count))]
        high = ordered_numbers[min(count - 1, math.ceil(rank + 0.006 * count))]
        check(f"estimated: {name} {profile[name]} within [{low}, {high}]",
              low <= profile[name] <= high)
    bound = count / (2048 + 1)
    counts = collections.Counter(numbers)
    top = {t["value"]: t["count"] for t in profile["top"]}
    for number in heavy:
        check(f"estimated: {number} among the top values, {top.get(number)} of {counts[number]}",
              number in top and counts[number] - bound <= top[number] <= counts[number])
    lines = run("values", "--format", "jsonl", "--budget", "1", "--top", "3", path, "N").splitlines()
    check("estimated: values marked", all(json.loads(line).get("exact") is False for line in lines))
    check("estimated: values the heavy ones first",
          [json.loads(line)["value"] for line in lines] == [7, 11, 13])
    table = run("profile", "--budget", "1", path)
    check("estimated: the table form marks them",
          "distinct     \u2248" in table and "median       \u2248" in table)


with tempfile.TemporaryDirectory() as folder:
    table = os.path.join(folder, "exact.dbf")
    values = exact_table(table, 20000)
    check_exact(table, values, False)
    check_exact(table, values, True)
    check_estimates(os.path.join(folder, "estimated.dbf"))
    check_histogram_ends(os.path.join(folder, "ends.dbf"))

print(f"{len(failures)} failed" if failures else "every figure agrees")
sys.exit(1 if failures else 0)
