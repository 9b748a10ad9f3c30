#!/usr/bin/env python3
"""The desktop program as a screen reader meets it: run on an X server of its
own with the AT-SPI bus of a session of its own, read through pyatspi (what
Orca uses), and driven by the keyboard alone.

Usage: screen_reader_atspi.py TABULON TABULON_CLI SAMPLES
Exits 77 (skipped) where Xvfb, xdotool, dbus-run-session, the AT-SPI bus or
pyatspi is missing.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SESSION_MARK = "TABULON_ATSPI_SESSION"


def skip(why):
    print("skipped: " + why)
    sys.exit(77)


def in_own_session():
    """Runs this script again inside a D-Bus session of its own, so that the
    reader's bus is the test's and no other program's."""
    for tool in ("Xvfb", "xdotool", "dbus-run-session"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    if not os.path.exists(BUS_LAUNCHER):
        skip("the AT-SPI bus (at-spi2-core) is not installed")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        skip("pyatspi is not installed")
    env = dict(os.environ, **{SESSION_MARK: "1"})
    sys.exit(subprocess.call(["dbus-run-session", "--", sys.executable] + sys.argv, env=env))


def wait_for(what, probe, seconds=20):
    end = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except Exception:  # an object gone while it was read: look again
            found = None
        if found:
            return found
        if time.monotonic() > end:
            sys.exit("not found within %d s: %s" % (seconds, what))
        time.sleep(0.2)


def find(node, matches, depth=0):
    """The first object under node that matches, not looking into tables'
    cells (a table is read through its table interface)."""
    if matches(node):
        return node
    if depth > 14 or node.getRoleName() == "table":
        return None
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            found = find(child, matches, depth + 1)
            if found:
                return found
    return None


def named(role, name):
    return lambda node: node.getRoleName() == role and node.name == name


def check(failures, what, got, expected):
    if got != expected:
        failures.append("%s: got %r, expected %r" % (what, got, expected))
        print(failures[-1], file=sys.stderr)


def main():
    if not os.environ.get(SESSION_MARK):
        in_own_session()
    import pyatspi

    tabulon, cli, samples = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix="tabulon-atspi-")
    for name in ("customers.dbf", "customers.dbt"):
        shutil.copy(os.path.join(samples, name), work)
    table = os.path.join(work, "customers.dbf")
    records = subprocess.run([cli, "records", table, "--format", "jsonl"], check=True,
                             capture_output=True, text=True).stdout.splitlines()
    fields = [column["name"] for column in json.loads(records[0])["columns"]]
    first = dict(zip(fields, json.loads(records[1])["values"]))
    counted = subprocess.run([cli, "sql", "SELECT COUNT(*) FROM customers", table, "--format",
                              "csv"], check=True, capture_output=True,
                             text=True).stdout.splitlines()[1]

    processes = []
    failures = []
    try:
        display_pipe = os.pipe()
        processes.append(subprocess.Popen(["Xvfb", "-displayfd", str(display_pipe[1]), "-screen",
                                           "0", "1280x800x24", "-nolisten", "tcp"],
                                          pass_fds=[display_pipe[1]], stderr=subprocess.DEVNULL))
        display = os.read(display_pipe[0], 16).decode().strip()
        env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_CONFIG_HOME=work)
        os.environ["DISPLAY"] = env["DISPLAY"]
        processes.append(subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env,
                                          stderr=subprocess.DEVNULL))
        time.sleep(0.5)
        processes.append(subprocess.Popen([tabulon, "--browse", table], env=env,
                                          stderr=subprocess.DEVNULL))
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and app.name == "Tabulon":
                    return app
            return None

        app = wait_for("the program on the reader's bus", application)
        browse = wait_for("the browse window",
                          lambda: find(app, named("frame", "Browse - customers.dbf")))

        # The records as a table: headings, cells, each row named by its record.
        grid = wait_for("the records' table", lambda: find(browse, named("table", "Records")))
        cells = grid.queryTable()
        check(failures, "headings", [cells.getColumnDescription(c) for c in range(cells.nColumns)],
              fields)
        check(failures, "record 0's NAME", cells.getAccessibleAt(0, fields.index("NAME")).name,
              first["NAME"])
        check(failures, "row 0's heading", cells.getRowDescription(0), "0")

        status = find(browse, named("status bar", "Browse status"))
        panes = [status.getChildAtIndex(i).name for i in range(status.childCount)]
        for pane in ("Current record: Record 0", "Record count: 320 records",
                     "Deleted records: 9 deleted"):
            if pane not in panes:
                failures.append("status pane %r not among %r" % (pane, panes))

        form = find(browse, lambda node: node.name == "Record details form").queryText()
        lines = form.getText(0, form.characterCount).split("\n")
        check(failures, "the detail pane's first lines", lines[:2],
              ["Record 0", "CUST_ID, N(6), %d" % first["CUST_ID"]])

        # By keyboard: Down to the next record, read in the status and the pane.
        subprocess.run(["xdotool", "search", "--name", "^Browse - customers.dbf$", "windowfocus",
                        "--sync"], env=env, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["xdotool", "key", "Down"], env=env, check=True)
        wait_for("Record 1 in the status bar",
                 lambda: find(status, named("label", "Current record: Record 1")), 10)
        wait_for("Record 1 in the detail pane",
                 lambda: form.getText(0, form.characterCount).startswith("Record 1\n"), 10)

        # Ctrl+E opens the SQL window on the table's folder; a query typed and
        # run by Ctrl+Enter has its result read from the results' table.
        subprocess.run(["xdotool", "key", "ctrl+e"], env=env, check=True)
        sql = wait_for("the SQL window", lambda: find(app, named("frame", "SQL - " + work)))
        wait_for("the query text", lambda: find(sql, lambda node: node.name == "Query text"))
        subprocess.run(["xdotool", "search", "--name", "^SQL - " + work + "$", "windowfocus",
                        "--sync"], env=env, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], env=env, check=True)
        subprocess.run(["xdotool", "type", "--delay", "5", "SELECT COUNT(*) FROM customers"],
                       env=env, check=True)
        subprocess.run(["xdotool", "key", "ctrl+Return"], env=env, check=True)
        results = wait_for("the results' table", lambda: find(sql, named("table", "Results")))

        def counted_cell():
            cell = results.queryTable().getAccessibleAt(0, 0)
            return cell is not None and cell.name == counted
        wait_for("the count in the results", counted_cell, 20)
    finally:
        for process in reversed(processes):
            process.terminate()
        for process in processes:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        sys.exit("\n".join(failures))
    print("read by the screen reader's interface and driven by keyboard: as expected")


if __name__ == "__main__":
    main()
