"""Tests of diffPdfFiles.py on PDF files built by the tests."""

import unittest

from compare_script_case import DIFFERENT, EQUIVALENT, CompareScriptCase
from minimal_pdf import minimal_pdf

PROGRAM = "diffPdfFiles"
REPORT_PAGES = ["Quarterly report", "Revenue 1200\nCosts 800"]


class DiffPdfFilesTest(CompareScriptCase):
    script = "diffPdfFiles.py"

    def write_pdf(self, name, pages, **metadata):
        path = self.path(name)
        path.write_bytes(minimal_pdf(pages, **metadata))
        return path

    def test_metadata_and_trailing_blanks_do_not_matter(self):
        master = self.write_pdf("master.pdf", REPORT_PAGES)
        cases = {
            "identical file": dict(pages=REPORT_PAGES),
            "other dates and id": dict(
                pages=REPORT_PAGES, date="D:20250607080910+02'00'", document_id="ffeeddccbbaa99887766554433221100"
            ),
            "trailing blanks": dict(pages=["Quarterly report  ", "Revenue 1200 \nCosts 800"]),
        }
        for name, fixture in cases.items():
            with self.subTest(name):
                actual = self.write_pdf("actual.pdf", **fixture)
                self.assertOutcome(self.run_script(master, actual), EQUIVALENT)

    def test_metadata_fixture_really_differs_in_bytes(self):
        plain = minimal_pdf(REPORT_PAGES)
        restamped = minimal_pdf(REPORT_PAGES, date="D:20250607080910Z", document_id="ff" * 16)
        self.assertNotEqual(plain, restamped)

    def test_damage_that_pypdf_recovers_from_is_not_reported(self):
        master = self.write_pdf("master.pdf", REPORT_PAGES)
        # A comment after the header moves every object away from its cross-reference offset.
        shifted = minimal_pdf(REPORT_PAGES).replace(b"%PDF-1.4\n", b"%PDF-1.4\n%shift\n", 1)
        actual = self.path("actual.pdf")
        actual.write_bytes(shifted)
        self.assertOutcome(self.run_script(master, actual), EQUIVALENT)

    def test_differences_name_the_first_differing_page(self):
        master = self.write_pdf("master.pdf", REPORT_PAGES)
        cases = {
            "changed word": (["Quarterly report", "Revenue 1300\nCosts 800"], "page 2 text differs at line 1"),
            "changed second line": (["Quarterly report", "Revenue 1200\nCosts 900"], "page 2 text differs at line 2"),
            "missing line": (["Quarterly report", "Revenue 1200"], "page 2 text differs at line 2"),
            "inner blank": (["Quarterly  report", "Revenue 1200\nCosts 800"], "page 1 text differs at line 1"),
            "missing page": (["Quarterly report"], "page count differs: 2 != 1"),
            "extra page": (REPORT_PAGES + ["Notes"], "page count differs: 2 != 3"),
        }
        for name, (pages, reason) in cases.items():
            with self.subTest(name):
                actual = self.write_pdf("actual.pdf", pages)
                self.assertOutcome(self.run_script(master, actual), DIFFERENT, f"{PROGRAM}: {reason}")

    def test_unreadable_files_name_the_file(self):
        good = self.write_pdf("good.pdf", REPORT_PAGES)
        garbage = self.path("garbage.pdf")
        garbage.write_bytes(b"\x00\x01 this is not a PDF file \xff" * 40)
        truncated = self.path("truncated.pdf")
        truncated.write_bytes(minimal_pdf(REPORT_PAGES)[:200])
        missing = self.path("missing.pdf")
        cases = {
            "garbage actual": (good, garbage, garbage),
            "truncated actual": (good, truncated, truncated),
            "missing actual": (good, missing, missing),
            "missing master": (missing, good, missing),
        }
        for name, (master, actual, unreadable) in cases.items():
            with self.subTest(name):
                self.assertUnreadable(self.run_script(master, actual), PROGRAM, unreadable)


if __name__ == "__main__":
    unittest.main()
