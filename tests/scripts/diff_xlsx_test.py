"""Tests of DiffXlsx.py on workbooks written by the tests with openpyxl."""

import datetime
import unittest
import zipfile

from openpyxl import Workbook

from compare_script_case import DIFFERENT, EQUIVALENT, UNREADABLE, CompareScriptCase

PROGRAM = "DiffXlsx"
QUARTERS = {
    "Q1": {"A1": "Region", "B1": "Sales", "A3": "North", "B3": 5, "C3": 0.1},
    "Q2": {"A1": "Region", "B1": "Sales", "B3": 7.25},
}


def with_cells(sheets, sheet, **cells):
    """Returns a copy of the sheets in which the given cells of one sheet are replaced."""
    changed = {name: dict(values) for name, values in sheets.items()}
    changed[sheet].update(cells)
    return changed


def empty_stylesheet(path):
    """Rewrites a workbook with a stylesheet that defines no cell formats, as minimal writers make it."""
    with zipfile.ZipFile(path) as archive:
        parts = {name: archive.read(name) for name in archive.namelist()}
    parts["xl/styles.xml"] = b'<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>'
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in parts.items():
            archive.writestr(name, data)


class DiffXlsxTest(CompareScriptCase):
    script = "DiffXlsx.py"

    def write_workbook(self, name, sheets, stamp=datetime.datetime(2024, 1, 1, 12, 0), author="builder"):
        workbook = Workbook()
        workbook.remove(workbook.active)
        for title, cells in sheets.items():
            sheet = workbook.create_sheet(title)
            for coordinate, value in cells.items():
                sheet[coordinate] = value
        workbook.properties.created = stamp
        workbook.properties.modified = stamp
        workbook.properties.lastModifiedBy = author
        path = self.path(name)
        workbook.save(path)
        return path

    def run_diff(self, master, actual):
        return self.run_script("-o", self.path("report.txt"), master, actual)

    def test_document_properties_do_not_matter(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        actual = self.write_workbook("actual.xlsx", QUARTERS, datetime.datetime(2025, 6, 7, 8, 9, 10), "someone else")
        with zipfile.ZipFile(master) as one, zipfile.ZipFile(actual) as other:
            self.assertNotEqual(one.read("docProps/core.xml"), other.read("docProps/core.xml"))
        self.assertOutcome(self.run_diff(master, actual), EQUIVALENT)

    def test_workbook_without_cell_formats_compares_quietly(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        actual = self.write_workbook("actual.xlsx", QUARTERS)
        empty_stylesheet(actual)
        self.assertOutcome(self.run_diff(master, actual), EQUIVALENT)

    def test_changed_cells_name_the_first_one(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        cases = {
            "changed number": ("Q1", "B3", 6, "cell B3: 5 != 6"),
            "changed text": ("Q2", "A1", "Area", "cell A1: 'Region' != 'Area'"),
            "last stored digit": ("Q1", "C3", 0.1000000000000001, "cell C3: 0.1 != 0.1000000000000001"),
            "number stored as text": ("Q1", "B3", "5", "cell B3: 5 != '5'"),
            "emptied cell": ("Q1", "A3", None, "cell A3: 'North' != empty"),
            "cell beyond the master's range": ("Q2", "F9", "note", "cell F9: empty != 'note'"),
        }
        for name, (sheet, cell, value, reason) in cases.items():
            with self.subTest(name):
                actual = self.write_workbook("actual.xlsx", with_cells(QUARTERS, sheet, **{cell: value}))
                self.assertOutcome(self.run_diff(master, actual), DIFFERENT, f"{PROGRAM}: sheet '{sheet}' {reason}")

    def test_sheet_names_are_compared_in_order(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        cases = {
            "renamed sheet": (["Q1", "Q3"], "['Q1', 'Q2'] != ['Q1', 'Q3']"),
            "reordered sheets": (["Q2", "Q1"], "['Q1', 'Q2'] != ['Q2', 'Q1']"),
            "extra sheet": (["Q1", "Q2", "Q3"], "['Q1', 'Q2'] != ['Q1', 'Q2', 'Q3']"),
        }
        for name, (titles, reason) in cases.items():
            with self.subTest(name):
                actual = self.write_workbook("actual.xlsx", {title: QUARTERS.get(title, {}) for title in titles})
                self.assertOutcome(self.run_diff(master, actual), DIFFERENT, f"{PROGRAM}: sheet names differ: {reason}")

    def test_a_boolean_differs_from_the_equal_number(self):
        master = self.write_workbook("master.xlsx", {"Flags": {"A1": 1, "A2": 0}})
        actual = self.write_workbook("actual.xlsx", {"Flags": {"A1": True, "A2": 0}})
        self.assertOutcome(self.run_diff(master, actual), DIFFERENT, f"{PROGRAM}: sheet 'Flags' cell A1: 1 != True")

    def test_unreadable_files_name_the_file(self):
        good = self.write_workbook("good.xlsx", QUARTERS)
        not_a_zip = self.path("not-a-zip.xlsx")
        not_a_zip.write_text("Region;Sales\nNorth;5\n")
        zip_without_workbook = self.path("no-workbook.xlsx")
        with zipfile.ZipFile(zip_without_workbook, "w") as archive:
            archive.writestr("readme.txt", "not a workbook")
        missing = self.path("missing.xlsx")
        cases = {
            "not a zip": (good, not_a_zip, not_a_zip),
            "zip without a workbook": (good, zip_without_workbook, zip_without_workbook),
            "missing actual": (good, missing, missing),
            "missing master": (missing, good, missing),
        }
        for name, (master, actual, unreadable) in cases.items():
            with self.subTest(name):
                self.assertUnreadable(self.run_diff(master, actual), PROGRAM, unreadable)

    def test_report_is_written_in_a_new_folder(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        same = self.write_workbook("same.xlsx", QUARTERS)
        changed = self.write_workbook("changed.xlsx", with_cells(QUARTERS, "Q1", A1="Area", B3=6))
        report = self.path("temp/lumen/testResults/DiffXlsx.ctr")
        cases = {
            "equivalent": (same, EQUIVALENT, ["equivalent"]),
            "different": (
                changed,
                DIFFERENT,
                ["different: 2 difference(s)", "sheet 'Q1' cell A1: 'Region' != 'Area'", "sheet 'Q1' cell B3: 5 != 6"],
            ),
            "unreadable": (self.path("missing.xlsx"), UNREADABLE, ["cannot read"]),
        }
        for name, (actual, status, verdict) in cases.items():
            with self.subTest(name):
                result = self.run_script("-o", report, master, actual)
                self.assertEqual(result.returncode, status, result.stderr)
                lines = report.read_text(encoding="utf-8").splitlines()
                self.assertEqual(lines[:3], [f"{PROGRAM} report", f"master: {str(master)!r}", f"actual: {str(actual)!r}"])
                self.assertEqual([line[: len(expected)] for line, expected in zip(lines[3:], verdict)], verdict)
                self.assertEqual(len(lines), 3 + len(verdict))

    def test_report_that_cannot_be_written_is_an_error(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        result = self.run_script("-o", self.folder, master, master)
        self.assertEqual(result.returncode, UNREADABLE)
        self.assertTrue(result.stderr.startswith(f"{PROGRAM}: cannot write report {str(self.folder)!r}: "), result.stderr)

    def test_report_is_optional(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        self.assertOutcome(self.run_script(master, master), EQUIVALENT)


if __name__ == "__main__":
    unittest.main()
