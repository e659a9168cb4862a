#!/usr/bin/env python3
"""Reads the memory-channel sheet of a running tlr55 as a screen reader does, through AT-SPI.

Usage: screen_reader_table.py TLR55 FILE.qcf

Starts TLR55 on FILE.qcf (channel 17 holds 146.5200 MHz) in the session bus it runs in, opens the
memory channels from the navigation tree with keys, and checks what the table tells: its row and
column counts, a cell's text and headers, and the cell that has the focus after cursor keys.
Exit status 0 passed, 1 failed, 77 skipped (no accessibility bus).
"""

import subprocess
import sys
import time

SKIP = 77
WAIT_SECONDS = 30  # how long the program may take to appear or to answer a key

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as error:
    print(f"SKIP: python3-pyatspi is missing ({error})")
    sys.exit(SKIP)

KEY_DOWN = 0xFF54  # X keysyms
KEY_RIGHT = 0xFF53
KEY_PAGE_DOWN = 0xFF56
KEY_RETURN = 0xFF0D

failures = []
focused = []  # the sheet cells that took the focus, newest last
focus_names = []  # the names of everything that took the focus, newest last


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


def pump_until(condition, seconds=WAIT_SECONDS):
    """Runs the event loop until condition() holds or the time is up; returns condition()."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def descendants(node, skip_roles=(pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE)):
    """Every object below node, without the cells of tables (thousands of them)."""
    for child in node:
        if child is None:
            continue
        yield child
        if child.getRole() not in skip_roles:
            yield from descendants(child, skip_roles)


def find_application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def on_focus(event):
    try:
        source = event.source
        if event.detail1 != 1:
            return
        print(f"      focus: {source.getRoleName()} {source.name!r}")
        focus_names.append(source.name)
        if (source.getRole() == pyatspi.ROLE_TABLE_CELL and source.parent is not None
                and source.parent.getRole() == pyatspi.ROLE_TABLE):
            focused.append(source)
    except GLib.GError:
        pass  # an object that went away meanwhile (a sheet replaced by the next)


def key(keysym, times=1):
    for _ in range(times):
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def cell_place(cell):
    """The row and column of a cell in its table."""
    index = cell.getIndexInParent()
    table = cell.parent.queryTable()
    return table.getRowAtIndex(index), table.getColumnAtIndex(index)


def main():
    program, data_file = sys.argv[1], sys.argv[2]
    try:
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as error:  # no session bus or no accessibility bus
        print(f"SKIP: the accessibility bus cannot be reached ({error})")
        return SKIP
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

    app_process = subprocess.Popen([program, data_file])
    try:
        app = None
        if not pump_until(lambda: find_application(app_process.pid) is not None):
            print("FAIL  tlr55 did not show up on the accessibility bus")
            return 1
        app = find_application(app_process.pid)
        check(pump_until(lambda: any(o.getRole() == pyatspi.ROLE_TREE for o in descendants(app))),
              "the window shows the navigation tree")
        tree = next(o for o in descendants(app) if o.getRole() == pyatspi.ROLE_TREE)

        # The toolbar's buttons show only images; each has a name to be read.
        buttons = [o for o in descendants(app)
                   if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.parent is not None
                   and o.parent.getRole() == pyatspi.ROLE_TOOL_BAR
                   and o.getState().contains(pyatspi.STATE_SHOWING)]
        check(len(buttons) >= 6 and all(b.name for b in buttons),
              "every toolbar button has a name: " + ", ".join(repr(b.name) for b in buttons))

        # Keys only: the tree has the focus at start; Down to "Memory CH", Right opens it,
        # Down to "0 - 199" shows the memory channels, Return moves into the sheet.
        tree.queryComponent().grabFocus()
        for keysym, name in ((KEY_DOWN, "Memory CH"), (KEY_RIGHT, None), (KEY_DOWN, "0 - 199")):
            key(keysym)
            if name is not None and not pump_until(lambda: focus_names and focus_names[-1] == name):
                check(False, f"the key reached the tree node {name}")
                return 1

        def memory_table():
            for o in descendants(app):
                if o.getRole() == pyatspi.ROLE_TABLE and o.name == "Memory CH":
                    return o
            return None

        if not pump_until(lambda: memory_table() is not None):
            check(False, "the memory-channel sheet shows")
            return 1
        key(KEY_RETURN)
        if not pump_until(lambda: focused):
            check(False, "Return in the tree moves the focus to the sheet's cursor cell")
            return 1
        table_object = memory_table()
        table = table_object.queryTable()
        check(table.nRows == 200, f"the table has 200 rows ({table.nRows})")
        check(table.nColumns >= 10, f"the table has its columns ({table.nColumns})")
        columns = [table.getColumnDescription(c) for c in range(table.nColumns)]
        print("      columns: " + ", ".join(columns))
        check("Operating Freq" in columns, "a column is headed Operating Freq")
        frequency = columns.index("Operating Freq") if "Operating Freq" in columns else 1
        cell = table.getAccessibleAt(17, frequency)
        check(cell is not None and cell.name == "146.5200",
              f"the cell of channel 17 shows 146.5200 ({cell.name if cell else None!r})")
        header = table.getColumnHeader(frequency)
        check(header is not None and header.name == "Operating Freq",
              f"its column header is Operating Freq ({header.name if header else None!r})")
        row_header = table.getRowHeader(17)
        check(row_header is not None and row_header.name == "CH 17",
              f"its row header is CH 17 ({row_header.name if row_header else None!r})")

        # The cursor starts on channel 0's frequency; ten lines down, then seven.
        start = focused[-1]
        check(cell_place(start) == (0, frequency),
              f"the cursor cell at start is channel 0's frequency {cell_place(start)}")
        key(KEY_PAGE_DOWN)
        key(KEY_DOWN, 7)
        pump_until(lambda: cell_place(focused[-1])[0] == 17)
        now = focused[-1]
        check(cell_place(now) == (17, frequency),
              f"after the keys the focused cell is channel 17's frequency {cell_place(now)}")
        check(now.name == "146.5200" and now.getState().contains(pyatspi.STATE_FOCUSED),
              f"it reads 146.5200 and is focused ({now.name!r})")
    finally:
        app_process.terminate()
        try:
            app_process.wait(10)
        except subprocess.TimeoutExpired:
            app_process.kill()

    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
