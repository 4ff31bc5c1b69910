"""Tests of DiffXlsx.py on workbooks written by the tests with openpyxl."""

import datetime
import os
import re
import struct
import unittest
import zipfile

from openpyxl import Workbook
from openpyxl.styles import Font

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


def rezipped(source, target, changes=None, drop=()):
    """Copies a workbook's zip members, each through changes[name](bytes) when given, leaving out drop."""
    changes = changes or {}
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as copy:
        for name in original.namelist():
            if name not in drop:
                data = original.read(name)
                copy.writestr(name, changes[name](data) if name in changes else data)
    return target


def replaced(old, new):
    def change(data):
        assert old in data, old
        return data.replace(old, new, 1)

    return change


TRANSITIONAL_TO_STRICT = {
    b"http://schemas.openxmlformats.org/spreadsheetml/2006/main": b"http://purl.oclc.org/ooxml/spreadsheetml/main",
    b"http://schemas.openxmlformats.org/officeDocument/2006/relationships": (
        b"http://purl.oclc.org/ooxml/officeDocument/relationships"
    ),
}


def strict_copy(source, target):
    """Rewrites a Transitional workbook with the namespaces and relationship types of Strict Open XML."""

    def to_strict(data):
        for transitional, strict in TRANSITIONAL_TO_STRICT.items():
            data = data.replace(transitional, strict)
        return data

    with zipfile.ZipFile(source) as original:
        names = [name for name in original.namelist() if name.endswith((".xml", ".rels"))]
    return rezipped(source, target, {name: to_strict for name in names})


def raw_workbook(path, sheets):
    """Writes a workbook's parts by hand, much faster than openpyxl for many sheets: text cells
    as inline strings, numbers as numbers."""
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    package = "http://schemas.openxmlformats.org/package/2006/relationships"

    def cell(reference, value):
        if isinstance(value, str):
            return f'<c r="{reference}" t="inlineStr"><is><t>{value}</t></is></c>'
        return f'<c r="{reference}"><v>{value}</v></c>'

    entries = "".join(
        f'<sheet name="{title}" sheetId="{number}" r:id="rId{number}"/>' for number, title in enumerate(sheets, 1)
    )
    links = "".join(
        f'<Relationship Id="rId{number}" Type="{relationships}/worksheet" Target="worksheets/sheet{number}.xml"/>'
        for number in range(1, len(sheets) + 1)
    )
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(
            "[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'
        )
        archive.writestr(
            "_rels/.rels",
            f'<Relationships xmlns="{package}"><Relationship Id="rId1" Type="{relationships}/officeDocument" '
            'Target="xl/workbook.xml"/></Relationships>',
        )
        archive.writestr(
            "xl/workbook.xml",
            f'<workbook xmlns="{main}" xmlns:r="{relationships}"><sheets>{entries}</sheets></workbook>',
        )
        archive.writestr("xl/_rels/workbook.xml.rels", f'<Relationships xmlns="{package}">{links}</Relationships>')
        for number, cells in enumerate(sheets.values(), 1):
            row = "".join(cell(reference, value) for reference, value in cells.items())
            archive.writestr(
                f"xl/worksheets/sheet{number}.xml",
                f'<worksheet xmlns="{main}"><sheetData><row r="1">{row}</row></sheetData></worksheet>',
            )
    return path


def compound_file(streams):
    """A compound file (the container of password-protected Office documents) holding the named
    streams, each padded to whole 512-byte sectors of at least 4096 bytes so that no mini stream is needed."""
    sector, end_of_chain, free, no_stream = 512, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF
    chains, data, next_sector = [], b"", 2  # sector 0 holds the allocation table, sector 1 the directory
    for _, content in streams:
        content = content.ljust(max(4096, -(-len(content) // sector) * sector), b"\0")
        chains.append((next_sector, len(content) // sector))
        data += content
        next_sector += len(content) // sector
    table = [0xFFFFFFFD, end_of_chain]
    for start, count in chains:
        table += list(range(start + 1, start + count)) + [end_of_chain]
    table += [free] * (sector // 4 - len(table))

    def entry(name, kind, start, size, child=no_stream, right=no_stream):
        encoded = (name + "\0").encode("utf-16-le")
        return (
            encoded.ljust(64, b"\0")
            + struct.pack("<HBBIII", len(encoded), kind, 1, no_stream, right, child)
            + bytes(36)
            + struct.pack("<IQ", start, size)
        )

    entries = [entry("Root Entry", 5, end_of_chain, 0, child=1)]
    for index, ((name, _), (start, count)) in enumerate(zip(streams, chains), 1):
        entries.append(entry(name, 2, start, count * sector, right=index + 1 if index < len(streams) else no_stream))
    directory = b"".join(entries).ljust(sector, b"\0")
    header = (
        b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"
        + bytes(16)
        + struct.pack("<HHHHH6xIIIIIIIII", 0x3E, 3, 0xFFFE, 9, 6, 0, 1, 1, 0, 4096, end_of_chain, 0, end_of_chain, 0)
        + struct.pack("<I", 0)
        + struct.pack("<I", free) * 108
    )
    return header + struct.pack(f"<{sector // 4}I", *table) + directory + data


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
                self.assertEqual(
                    lines[:3], [f"{PROGRAM} report", f"master: {str(master)!r}", f"actual: {str(actual)!r}"]
                )
                self.assertEqual([line[: len(expected)] for line, expected in zip(lines[3:], verdict)], verdict)
                self.assertEqual(len(lines), 3 + len(verdict))

    def test_report_that_cannot_be_written_is_an_error(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        result = self.run_script("-o", self.folder, master, master)
        self.assertEqual(result.returncode, UNREADABLE)
        self.assertTrue(
            result.stderr.startswith(f"{PROGRAM}: cannot write report {str(self.folder)!r}: "), result.stderr
        )

    def test_report_is_optional(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        self.assertOutcome(self.run_script(master, master), EQUIVALENT)

    def test_strict_workbooks_are_read(self):
        strict = self.realworld("cal-strict_iso_paths.xlsx")
        changed = rezipped(
            strict,
            self.path("changed-strict.xlsx"),
            {"xl/worksheets/sheet1.xml": replaced(b'<c r="B2" s="6"><v>1.5</v>', b'<c r="B2" s="6"><v>1.75</v>')},
        )
        transitional = self.write_workbook("transitional.xlsx", QUARTERS)
        cases = {
            "real-world file and itself": (strict, strict, EQUIVALENT, None),
            "real-world file with a changed cell": (strict, changed, DIFFERENT, "sheet 'ml_out' cell B2: 1.5 != 1.75"),
            "Strict copy of a Transitional workbook": (
                transitional,
                strict_copy(transitional, self.path("strict.xlsx")),
                EQUIVALENT,
                None,
            ),
            "Strict copy with a changed cell": (
                transitional,
                strict_copy(self.write_workbook("other.xlsx", with_cells(QUARTERS, "Q2", B3=8)), self.path("s2.xlsx")),
                DIFFERENT,
                "sheet 'Q2' cell B3: 7.25 != 8",
            ),
        }
        for name, (master, actual, status, reason) in cases.items():
            with self.subTest(name):
                message = None if reason is None else f"{PROGRAM}: {reason}"
                self.assertOutcome(self.run_diff(master, actual), status, message)

    def test_workbook_without_a_sheet_is_unreadable(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        bare = rezipped(
            master,
            self.path("bare.xlsx"),
            {"xl/workbook.xml": lambda data: re.sub(rb"<sheets>.*</sheets>", b"<sheets/>", data)},
        )
        result = self.run_diff(bare, bare)
        self.assertUnreadable(result, PROGRAM, bare, "zip member 'xl/workbook.xml' (workbook) lists no sheet")

    def test_cost_follows_the_cells_that_hold_a_value(self):
        far_styled = self.realworld("cal-issue_174.xlsx")  # styled empty cells out to XFD1048576
        changed = rezipped(
            far_styled,
            self.path("changed.xlsx"),
            {"xl/worksheets/sheet1.xml": replaced(b"<t>My Company?</t>", b"<t>Your Company?</t>")},
        )
        master = self.write_workbook("master.xlsx", QUARTERS)
        styled = self.path("styled.xlsx")
        workbook = Workbook()
        workbook.active.title = "Q1"
        for coordinate, value in QUARTERS["Q1"].items():
            workbook.active[coordinate] = value
        workbook.active.cell(row=1048576, column=16384).font = Font(bold=True)
        workbook.create_sheet("Q2")
        for coordinate, value in QUARTERS["Q2"].items():
            workbook["Q2"][coordinate] = value
        workbook.save(styled)
        cases = {
            "real-world file and itself": (far_styled, far_styled, EQUIVALENT, None),
            "real-world file with a changed cell": (
                far_styled,
                changed,
                DIFFERENT,
                "sheet 'Sheet1' cell K2: 'My Company?' != 'Your Company?'",
            ),
            "one styled cell at XFD1048576": (master, styled, EQUIVALENT, None),
        }
        for name, (one, other, status, reason) in cases.items():
            with self.subTest(name):
                # Walking every position up to XFD1048576 takes minutes: well past this timeout.
                result = self.run_script(one, other, timeout=60)
                self.assertOutcome(result, status, None if reason is None else f"{PROGRAM}: {reason}")

    def test_missing_sheet_part_is_unreadable_naming_it(self):
        master = self.write_workbook("master.xlsx", QUARTERS)
        actual = rezipped(master, self.path("actual.xlsx"), drop={"xl/worksheets/sheet2.xml"})
        reason = "zip member 'xl/worksheets/sheet2.xml' (sheet 'Q2') is missing"
        self.assertUnreadable(self.run_diff(master, actual), PROGRAM, actual, reason)

    def test_package_with_its_parts_at_the_zip_root_is_read(self):
        minimal = self.realworld("cal-minimal_package.xlsx")
        changed = rezipped(
            minimal, self.path("changed.xlsx"), {"sheet1.xml": replaced(b"<t>BKG_NUM</t>", b"<t>BKG_NO</t>")}
        )
        self.assertOutcome(self.run_diff(minimal, minimal), EQUIVALENT)
        self.assertOutcome(
            self.run_diff(minimal, changed), DIFFERENT, f"{PROGRAM}: sheet 'Sheet1' cell A3: 'BKG_NUM' != 'BKG_NO'"
        )

    def test_reasons_are_one_line_of_reasonable_length(self):
        many = {f"S{number}": {} for number in range(1, 1025)}
        master = raw_workbook(self.path("master.xlsx"), {**many, "S1": {"A1": "x" * 5000}})
        renamed = {("T512" if title == "S512" else title): cells for title, cells in many.items()}
        cases = {
            "one of 1,024 sheets renamed": (renamed, "sheet names differ: sheet 512 is 'S512' != 'T512'"),
            "one of 1,024 sheets missing": (
                {title: cells for title, cells in many.items() if title != "S1024"},
                "sheet names differ: 1024 sheets != 1023 sheets, sheet 1024 is 'S1024' != none",
            ),
            "a long text changed": ({**many, "S1": {"A1": "x" * 4999 + "y"}}, "sheet 'S1' cell A1: 'xxxxx"),
        }
        for name, (sheets, reason) in cases.items():
            with self.subTest(name):
                actual = raw_workbook(self.path("actual.xlsx"), sheets)
                result = self.run_diff(master, actual)
                self.assertEqual(result.returncode, DIFFERENT, result.stderr[:300])
                self.assertTrue(result.stderr.startswith(f"{PROGRAM}: {reason}"), result.stderr[:300])
                self.assertOneLine(result.stderr, limit=200)

    def test_unreadable_files_say_what_is_wrong(self):
        good = self.write_workbook("good.xlsx", QUARTERS)
        locked = self.path("locked.xlsx")
        locked.write_bytes(
            compound_file([("EncryptionInfo", b"\x04\x00\x04\x00" + bytes(60)), ("EncryptedPackage", os.urandom(5000))])
        )
        html = self.path("error.xlsx")
        html.write_text("<!DOCTYPE html>\n<html><body>502 Bad Gateway</body></html>\n")
        broken_xml = rezipped(good, self.path("broken-xml.xlsx"), {"xl/worksheets/sheet1.xml": lambda data: data[:-20]})
        cases = {
            "password": (locked, "it is password-protected"),
            "HTML error page": (html, "it is not an XLSX workbook but an HTML page"),
            "sheet that is not well-formed": (
                broken_xml,
                "zip member 'xl/worksheets/sheet1.xml' (sheet 'Q1') is not well-formed XML",
            ),
        }
        for name, (actual, reason) in cases.items():
            with self.subTest(name):
                self.assertUnreadable(self.run_diff(good, actual), PROGRAM, actual, reason)

    def test_damaged_zip_member_is_named(self):
        good = self.write_workbook("good.xlsx", QUARTERS)
        stored = self.path("stored.xlsx")
        with zipfile.ZipFile(good) as original, zipfile.ZipFile(stored, "w", zipfile.ZIP_STORED) as copy:
            for name in original.namelist():
                copy.writestr(name, original.read(name))
        data = stored.read_bytes()
        damaged = self.path("damaged.xlsx")
        damaged.write_bytes(data.replace(b"<v>7.25</v>", b"<v>7.26</v>"))  # the stored checksum no longer matches
        reason = "zip member 'xl/worksheets/sheet2.xml' (sheet 'Q2') is damaged: Bad CRC-32"
        self.assertUnreadable(self.run_diff(good, damaged), PROGRAM, damaged, reason)

    def test_memory_is_bounded(self):
        good = self.write_workbook("good.xlsx", QUARTERS)
        huge = rezipped(good, self.path("huge.xlsx"))
        with zipfile.ZipFile(huge, "a", zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
            # A shared string of 640 MB, a few MB compressed: reading it takes more than the script may hold.
            with archive.open("xl/sharedStrings.xml", "w", force_zip64=True) as part:
                part.write(b'<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>')
                block = b"x" * (1 << 24)
                for _ in range(40):
                    part.write(block)
                part.write(b"</t></si></sst>")
        shared = (
            b'<Relationship Id="rIdHuge" Target="sharedStrings.xml" '
            b'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"/></Relationships>'
        )
        actual = rezipped(
            huge, self.path("actual.xlsx"), {"xl/_rels/workbook.xml.rels": replaced(b"</Relationships>", shared)}
        )
        result = self.run_diff(good, actual)
        self.assertUnreadable(result, PROGRAM, actual, "it needs more than the 1024 MB of memory a comparison may use")

    def test_reasons_quote_paths_on_one_line(self):
        good = self.write_workbook("good.xlsx", QUARTERS)
        forged = self.path("report.xlsx\nDiffXlsx: equivalent")
        forged.write_text("<html>not a workbook</html>")
        result = self.run_diff(good, forged)
        self.assertUnreadable(result, PROGRAM, forged)
        self.assertIn("report.xlsx\\nDiffXlsx: equivalent'", result.stderr)

    def test_self_check_names_what_is_missing(self):
        self.assertOutcome(self.run_script("--self-check"), EQUIVALENT)
        hidden = self.path("hidden")
        hidden.mkdir()
        (hidden / "xml").mkdir()  # the standard library's XML package, hidden
        (hidden / "xml" / "__init__.py").write_text("raise ImportError('hidden by the test')\n")
        for arguments in (["--self-check"], [self.path("master.xlsx"), self.path("actual.xlsx")]):
            with self.subTest(arguments=arguments):
                result = self.run_script(*arguments, env={**os.environ, "PYTHONPATH": str(hidden)})
                self.assertEqual(result.returncode, UNREADABLE, result.stderr)
                self.assertOneLine(result.stderr)
                self.assertIn("missing Python module xml.etree.ElementTree", result.stderr)


if __name__ == "__main__":
    unittest.main()
