#!/usr/bin/env python3
"""Prints the includes between the program's folders, the layers they make,
and every include that runs upward:
  - table/ including a header of another folder;
  - a file outside shell/ including the frame, the application or the
    document (shell/CMainFrame.h, CTabulonApp.h, CTabulonDoc.h);
  - a folder of the core (any but the desktop's: platform/, res/, print/,
    shell/ and the qt/ folders) including Qt;
  - a header name that two folders hold, included without its folder, so
    that the include path's order picks one;
  - any other folder's header included without its folder.
Exits 1 when any include runs upward.
  tools/layers.py [PROJECT_DIR]   default: the folder above tools/
Tests, benchmarks and fuzz harnesses are not layers: they may include any.
"""

import collections
import os
import re
import subprocess
import sys

NOT_LAYERS = {"tests", "bench", "fuzz", "tools", "packaging", "samples", "docs"}
# The desktop's folders, besides each folder's qt/; Qt is kept out of the rest.
DESKTOP = {"platform", "res", "print", "shell"}
SHELL_ONLY = {"CMainFrame.h", "CTabulonApp.h", "CTabulonDoc.h"}
# The view handles the Help button, and the Help dialog is kept in shell/ with
# the About box: the one include that may reach up to shell/, shown apart and
# left out of the layers.
DIALOGS_OF_SHELL = {"CHelpDlg.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
QT = re.compile(r"^(Q[A-Z]\w*|Qt\w*/.*|Qt\w*)$")


def sources(root):
    listed = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others",
                             "--exclude-standard"], capture_output=True, text=True, check=True)
    for path in listed.stdout.split("\n"):
        if path.endswith((".h", ".cpp")) and os.path.exists(os.path.join(root, path)):
            yield path


def folder_of(path):
    return os.path.dirname(path) or "."


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    files = list(sources(root))
    holders = collections.defaultdict(set)  # header name -> folders holding one
    for path in files:
        if path.endswith(".h"):
            holders[os.path.basename(path)].add(folder_of(path))

    edges = collections.Counter()  # (from folder, to folder) -> includes
    upward = []
    dialogs = []
    for path in sorted(files):
        folder = folder_of(path)
        if folder.split("/")[0] in NOT_LAYERS:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            lines = list(text)
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            close = ">" if bracket == "<" else '"'
            where = f"{path}:{number}: #include {bracket}{name}{close}"
            if bracket == "<":
                if QT.match(name):
                    edges[(folder, "Qt")] += 1
                    if folder.split("/")[-1] != "qt" and folder not in DESKTOP:
                        upward.append(f"{where}  (Qt in the core)")
                continue
            if "/" in name and os.path.exists(os.path.join(root, name)):
                target = folder_of(name)
            elif os.path.exists(os.path.join(root, folder, name)):
                target = folder
            elif len(holders.get(name, ())) == 1:
                target = next(iter(holders[name]))
            elif name in holders:
                target = sorted(holders[name])[0]
                upward.append(f"{where}  (held by {', '.join(sorted(holders[name]))}: "
                              "the include path's order picks one)")
            else:
                continue  # made by the build (ui_*.h)
            if target != folder and "/" not in name:
                upward.append(f"{where}  (another folder's header, named without its folder)")
            if (target == "shell" and folder != "shell" and
                    os.path.basename(name) in DIALOGS_OF_SHELL):
                dialogs.append(where)
                continue
            if target != folder:
                edges[(folder, target)] += 1
            if folder == "table" and target != "table":
                upward.append(f"{where}  (table/ includes {target}/)")
            if os.path.basename(name) in SHELL_ONLY and target == "shell" and folder != "shell":
                upward.append(f"{where}  (only shell/ includes the frame, application and "
                              "document)")

    outgoing = collections.defaultdict(dict)
    for (source, target), count in edges.items():
        outgoing[source][target] = count
    folders = sorted(set(outgoing) | {t for targets in outgoing.values() for t in targets})

    print("Includes between folders (how many):")
    for folder in folders:
        if outgoing.get(folder):
            listed = ", ".join(f"{t} ({c})" for t, c in sorted(outgoing[folder].items()))
            print(f"  {folder} -> {listed}")

    # A folder's layer is one above the highest it includes; Qt and the
    # folders that include nothing are the lowest.
    level = {}
    visiting = set()
    cycle = []

    def level_of(folder):
        if folder in level:
            return level[folder]
        if folder in visiting:
            cycle.append(folder)
            return 0
        visiting.add(folder)
        below = [level_of(t) for t in outgoing.get(folder, {})]
        visiting.discard(folder)
        level[folder] = 1 + max(below) if below else 0
        return level[folder]

    for folder in folders:
        level_of(folder)
    print("\nIncludes of shell/'s dialogs (the view opens the Help dialog):")
    for line in dialogs:
        print(f"  {line}")
    if not dialogs:
        print("  none")

    print("\nLayers, top first (each includes only layers below it):")
    for value in sorted(set(level.values()), reverse=True):
        print(f"  {value}: " + "  ".join(sorted(f for f in folders if level[f] == value)))
    if cycle:
        upward.append("folders that include each other: " + ", ".join(sorted(set(cycle))))

    print("\nIncludes running upward:")
    for line in upward:
        print(f"  {line}")
    if not upward:
        print("  none")
    return 1 if upward else 0


if __name__ == "__main__":
    sys.exit(main())
