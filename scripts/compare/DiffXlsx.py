#!/usr/bin/env python3
"""Decides whether two XLSX workbooks are equivalent.

Two workbooks are equivalent when they have the same sheet names in the same
order and every cell of every worksheet holds the same value (formulas count
by their stored result; an absent cell equals an empty one; numbers compare
exactly as stored). Document properties such as the creation and modification
times or the last author are ignored, as are styles, column widths and charts.

With -o REPORT the script writes a short report naming both files and every
difference, or saying that they are equivalent; missing folders are created.

Exit status: 0 equivalent, 1 different, 2 a file cannot be read, the report
cannot be written or openpyxl is not installed. On 1 and 2 one line on
standard error gives the reason.
"""

import argparse
import os
import sys
import warnings

PROGRAM = "DiffXlsx"
EQUIVALENT, DIFFERENT, UNREADABLE = 0, 1, 2
REPORTED_DIFFERENCES_LIMIT = 100

try:
    from openpyxl import load_workbook
    from openpyxl.utils import get_column_letter
except ImportError:
    print(f"{PROGRAM}: needs openpyxl (Debian package python3-openpyxl) in {sys.executable}", file=sys.stderr)
    sys.exit(UNREADABLE)


class UnreadableFile(Exception):
    """A file that is missing or that openpyxl cannot parse."""

    def __init__(self, path, reason):
        super().__init__(f"cannot read {path}: {one_line(reason)}")


def one_line(text):
    return " ".join(text.split())


def read_workbook(path):
    try:
        with warnings.catch_warnings():
            # openpyxl warns about parts it does not support; they do not hold cell values.
            warnings.simplefilter("ignore")
            return load_workbook(path, data_only=True)
    except Exception as error:  # a damaged file can fail in many ways inside openpyxl
        raise UnreadableFile(path, str(error) or type(error).__name__) from error


def same_value(master, actual):
    # Python holds True == 1; a boolean cell and a number cell still differ.
    return isinstance(master, bool) == isinstance(actual, bool) and master == actual


def shown(value):
    if value is None:
        return "empty"
    if isinstance(value, str):
        return repr(value)
    return str(value)


def sheet_name_differences(master, actual):
    if master.sheetnames == actual.sheetnames:
        return []
    return [f"sheet names differ: {master.sheetnames} != {actual.sheetnames}"]


def cell_differences(title, master_sheet, actual_sheet):
    rows = max(master_sheet.max_row, actual_sheet.max_row)
    columns = max(master_sheet.max_column, actual_sheet.max_column)
    master_rows = master_sheet.iter_rows(max_row=rows, max_col=columns, values_only=True)
    actual_rows = actual_sheet.iter_rows(max_row=rows, max_col=columns, values_only=True)
    for row, (master_values, actual_values) in enumerate(zip(master_rows, actual_rows), 1):
        for column, (master, actual) in enumerate(zip(master_values, actual_values), 1):
            if not same_value(master, actual):
                cell = f"{get_column_letter(column)}{row}"
                yield f"sheet {title!r} cell {cell}: {shown(master)} != {shown(actual)}"


def differences(master, actual):
    """Lists every difference: sheet names first, then the cells of the worksheets both have."""
    found = sheet_name_differences(master, actual)
    actual_sheets = {sheet.title: sheet for sheet in actual.worksheets}
    for master_sheet in master.worksheets:
        actual_sheet = actual_sheets.get(master_sheet.title)
        if actual_sheet is not None:
            found.extend(cell_differences(master_sheet.title, master_sheet, actual_sheet))
    return found


def report_text(master_path, actual_path, status, reasons):
    lines = [f"{PROGRAM} report", f"master: {master_path}", f"actual: {actual_path}"]
    if status == EQUIVALENT:
        lines.append("equivalent")
    elif status == DIFFERENT:
        lines.append(f"different: {len(reasons)} difference(s)")
    lines.extend(reasons[:REPORTED_DIFFERENCES_LIMIT])
    if len(reasons) > REPORTED_DIFFERENCES_LIMIT:
        lines.append(f"... and {len(reasons) - REPORTED_DIFFERENCES_LIMIT} more")
    return "\n".join(lines) + "\n"


def write_report(path, text):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "w", encoding="utf-8") as report:
        report.write(text)


def compare(master_path, actual_path):
    """Returns the exit status and the reasons for it, none when the workbooks are equivalent."""
    try:
        master = read_workbook(master_path)
        actual = read_workbook(actual_path)
    except UnreadableFile as error:
        return UNREADABLE, [str(error)]
    found = differences(master, actual)
    return (DIFFERENT if found else EQUIVALENT), found


def parse_arguments():
    parser = argparse.ArgumentParser(
        prog=PROGRAM, description="Compare the sheet names and the cell values of two XLSX workbooks."
    )
    parser.add_argument("-o", dest="report", metavar="REPORT", help="write a report of the comparison to REPORT")
    parser.add_argument("master", help="the reference workbook")
    parser.add_argument("actual", help="the workbook to check against it")
    return parser.parse_args()


def main():
    arguments = parse_arguments()
    status, reasons = compare(arguments.master, arguments.actual)
    if arguments.report:
        try:
            write_report(arguments.report, report_text(arguments.master, arguments.actual, status, reasons))
        except OSError as error:
            print(f"{PROGRAM}: cannot write report {arguments.report}: {one_line(str(error))}", file=sys.stderr)
            return UNREADABLE
    if reasons:
        print(f"{PROGRAM}: {reasons[0]}", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
