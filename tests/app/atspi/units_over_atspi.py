"""Reads the Units window over AT-SPI, as a screen reader does, with the tool polling a simulator
that serves three units: the table is read as a table, each cell with its column header, like a
plain Qt table view's (compared with one); the current unit's row is the selected one, also after
another unit is made current with a double-click of the mouse (xdotool, on the X server).

Run by run_atspi_check.sh, which provides the X display and the accessibility bus."""

import argparse
import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from combo_boxes_over_atspi import (children, configuration_boxes, descendants,  # noqa: E402
                                    extents, fail, failures, has_state, open_chosen_port, press,
                                    start, text_of, tool_on_simulator, wait_until)
from trend_over_atspi import named, show_real_time_page  # noqa: E402

HEADERS = ["Address", "Name", "Firmware", "Link", "Temperature 1 (°C)", "Temperature 2 (°C)",
           "Temperature 3 (°C)", "Supply voltage (V)", "Alarms", "Last Read All"]
UNITS = [("1", "Cabinet 1"), ("2", "Cabinet 2"), ("3", "Roof")]


def table_in(root, name=None):
    tables = [t for t in descendants(root, pyatspi.ROLE_TABLE) if name is None or t.name == name]
    return tables[0] if len(tables) == 1 else None


def shape(table):
    """What a reader can walk: the table's interfaces, the roles of its children, a cell's role
    and interfaces, and the role of a column's header."""
    grid = table.queryTable()
    cell = grid.getAccessibleAt(0, 0)
    header = grid.getColumnHeader(0)
    return {
        "table interfaces": sorted(table.get_interfaces()),
        "child roles": sorted({kid.getRoleName() for kid in children(table)}),
        "cell role": cell.getRoleName(),
        "cell interfaces": sorted(cell.get_interfaces()),
        "header role": header.getRoleName() if header is not None else None,
    }


def headers_of_cell(cell):
    """The column headers a cell tells itself (AT-SPI's TableCell), or None without it."""
    if "TableCell" not in cell.get_interfaces():
        return None
    return [header.get_name() for header in cell.queryTableCell().columnHeaderCells]


def selected_rows(table):
    return sorted(table.queryTable().getSelectedRows())


def row_selected_in_cells(table, row):
    grid = table.queryTable()
    return all(has_state(grid.getAccessibleAt(row, column), pyatspi.STATE_SELECTED)
               for column in range(grid.nColumns))


def baseline_shape(plain_program):
    process = start([plain_program])
    try:
        def probe():
            if process.poll() is not None:
                raise RuntimeError("plain-table-window exited with %s" % process.returncode)
            desktop = pyatspi.Registry.getDesktop(0)
            for app in children(desktop):
                if app is not None and app.name == "plain-table-window":
                    return table_in(app)
            return None
        table = wait_until("the plain table window on the accessibility bus", probe, 30)
        if table is None:
            fail("the plain table window never appeared on the accessibility bus")
            return None
        plain = shape(table)
        print("a plain Qt table view: %s" % plain, flush=True)
        if selected_rows(table) != [1] or not row_selected_in_cells(table, 1):
            fail("the plain table's selected row reads %s" % selected_rows(table))
        return plain, headers_of_cell(table.queryTable().getAccessibleAt(2, 2))
    finally:
        process.terminate()
        process.wait(10)


def units_window(app):
    def probe():
        for node in children(app):
            if node is not None and node.name == "Units":
                return node
        return None
    return wait_until("the Units window", probe, 10)


def add_units(window, table):
    """Types each unit's address and name into the fields and presses Add (a pressed button
    clicks a moment later), one unit after the other."""
    address = named(window, "Address", [pyatspi.ROLE_TEXT])
    name = named(window, "Name", [pyatspi.ROLE_TEXT])
    add = named(window, "Add", [pyatspi.ROLE_PUSH_BUTTON])
    if len(address) != 1 or len(name) != 1 or len(add) != 1:
        fail("expected one 'Address' and one 'Name' field and one 'Add' button, found %d, %d, %d"
             % (len(address), len(name), len(add)))
        return False
    grid = table.queryTable()
    for count, (number, title) in enumerate(UNITS, start=1):
        address[0].queryEditableText().setTextContents(number)
        name[0].queryEditableText().setTextContents(title)
        press(add[0])
        if not wait_until("unit %s listed" % number, lambda: grid.nRows == count, 10):
            fail("pressing 'Add' with unit %s left %d rows" % (number, grid.nRows))
            return False
    return True


def read_rows(table):
    """Each row as a reader walks it: {header: cell} through the table's own headers."""
    grid = table.queryTable()
    headers = [grid.getColumnHeader(column).name for column in range(grid.nColumns)]
    return [{headers[column]: grid.getAccessibleAt(row, column).name
             for column in range(grid.nColumns)} for row in range(grid.nRows)]


def check_table(table, baseline, baseline_cell_headers):
    grid = table.queryTable()
    if not wait_until("three rows", lambda: grid.nRows == 3, 10):
        fail("the table has %d rows, expected 3" % grid.nRows)
        return False
    if baseline is not None and shape(table) != baseline:
        fail("the units table has the shape %s, a plain table view %s" % (shape(table), baseline))
    headers = [grid.getColumnHeader(column).name for column in range(grid.nColumns)]
    if headers != HEADERS:
        fail("the column headers read %s, expected %s" % (headers, HEADERS))
        return False

    def all_measured():
        rows = read_rows(table)
        return all(row["Temperature 1 (°C)"] and row["Link"] == "answering" for row in rows) \
            and len({row["Temperature 1 (°C)"] for row in rows}) == 3
    if not wait_until("each unit's own temperature", all_measured, 30):
        fail("the rows read %s" % read_rows(table))
    for row, (number, title) in zip(read_rows(table), UNITS):
        if row["Address"] != number or row["Name"] != title:
            fail("a row reads %s, expected unit %s %r" % (row, number, title))
        print("row: %s" % row, flush=True)
    # A cell tells its column's header as a plain table view's cell does.
    cell_headers = headers_of_cell(grid.getAccessibleAt(2, 4))
    if baseline_cell_headers is not None and cell_headers != ["Temperature 1 (°C)"]:
        fail("the cell of unit 3's Temperature 1 tells the headers %s" % cell_headers)
    print("a cell's own column headers: %s (a plain table view's: %s)" %
          (cell_headers, baseline_cell_headers), flush=True)
    return True


def check_current_row(table, row, why):
    if not wait_until("row %d selected (%s)" % (row, why),
                      lambda: selected_rows(table) == [row] and row_selected_in_cells(table, row),
                      10):
        fail("%s: the selected rows read %s, expected [%d]" % (why, selected_rows(table), row))
        return False
    print("%s: row %d selected" % (why, row), flush=True)
    return True


def double_click(node):
    box = extents(node)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)


def comm_address(app):
    groups = [panel for panel in descendants(app, pyatspi.ROLE_PANEL)
              if panel.name == "Comm Address"]
    edits = descendants(groups[0], pyatspi.ROLE_TEXT) if len(groups) == 1 else []
    return text_of(edits[0]) if len(edits) == 1 else None


def main():
    parser = argparse.ArgumentParser()
    for option in ("--tool", "--plain", "--sim", "--work"):
        parser.add_argument(option, required=True)
    arguments = parser.parse_args()

    baseline, baseline_cell_headers = baseline_shape(arguments.plain) or (None, None)

    with tool_on_simulator(arguments, ["--address", "1,2,3"]) as (app, link):
        if app is None:
            return 1
        boxes = configuration_boxes(app)
        if "Port Num" not in boxes or not open_chosen_port(app, boxes, link):
            return 1
        if not show_real_time_page(app):
            return 1
        buttons = [b for b in descendants(app, pyatspi.ROLE_PUSH_BUTTON) if b.name == "Units"]
        if len(buttons) != 1:
            fail("expected one 'Units' button, found %d" % len(buttons))
            return 1
        press(buttons[0])
        window = units_window(app)
        if window is None:
            fail("the Units window did not appear")
            return 1
        table = table_in(window, "Units on the line")
        if table is None:
            fail("the Units window holds no table 'Units on the line'")
            return 1
        if add_units(window, table) and check_table(table, baseline, baseline_cell_headers):
            check_current_row(table, 0, "unit 1 current from the start")
            double_click(table.queryTable().getAccessibleAt(2, 1))
            if check_current_row(table, 2, "unit 3 double-clicked"):
                if not wait_until("Comm Address 3", lambda: comm_address(app) == "3", 10):
                    fail("'Comm Address' reads %r after the double-click" % comm_address(app))
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("the Units window reads well over AT-SPI")
    return 0


if __name__ == "__main__":
    sys.exit(main())
