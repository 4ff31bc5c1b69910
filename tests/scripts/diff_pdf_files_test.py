"""Tests of diffPdfFiles.py on PDF files built by the tests and on real-world files."""

import os
import unittest
import zlib

from pypdf import PdfReader, PdfWriter
from pypdf.generic import NameObject

from compare_script_case import DIFFERENT, EQUIVALENT, UNREADABLE, CompareScriptCase
from minimal_pdf import Page, Picture, minimal_pdf, page_content

PROGRAM = "diffPdfFiles"
REPORT_PAGES = ["Quarterly report", "Revenue 1200\nCosts 800"]
CHART = Page(
    "Sales by region", drawing="0.2 0.4 0.6 rg 100 420 40 120 re f 160 420 40 90 re f", picture=Picture.filled(24, 16)
)


def rewritten(source, target, change=None):
    """Stores the pages of source anew with pypdf (other object numbers, no metadata), after change(writer)."""
    reader = PdfReader(source)
    writer = PdfWriter()
    for page in reader.pages:
        writer.add_page(page)
    if change:
        change(writer)
    with open(target, "wb") as file:
        writer.write(file)
    return target


def first_picture(writer, page_number):
    resources = writer.pages[page_number - 1]["/Resources"]
    return next(iter(resources["/XObject"].values())).get_object()


def changed_picture(page_number):
    """A change that alters one byte of the decoded picture on the page, stored again with FlateDecode."""

    def change(writer):
        picture = first_picture(writer, page_number)
        data = picture.get_data()
        pixels = bytearray(data.encode("latin-1") if isinstance(data, str) else data)
        pixels[len(pixels) // 2] ^= 0x40
        picture._data = zlib.compress(bytes(pixels))
        picture[NameObject("/Filter")] = NameObject("/FlateDecode")

    return change


class DiffPdfFilesTest(CompareScriptCase):
    script = "diffPdfFiles.py"

    def write_pdf(self, name, pages, **options):
        path = self.path(name)
        path.write_bytes(minimal_pdf(pages, **options))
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

    def test_pictures_and_drawings_are_compared(self):
        master = self.write_pdf("master.pdf", [CHART], compress=True)
        cases = {
            "other metadata": (EQUIVALENT, CHART, dict(date="D:20250607080910Z", document_id="ab" * 16)),
            "stored uncompressed": (EQUIVALENT, CHART, dict(compress=False)),
            "one pixel of the picture": (
                DIFFERENT,
                Page(CHART.text, CHART.drawing, CHART.picture.with_pixel(3, 5, (41, 90, 160))),
                {},
            ),
            "a bar one point taller": (
                DIFFERENT,
                Page(CHART.text, CHART.drawing.replace("120 re", "121 re"), CHART.picture),
                {},
            ),
            "a bar of another colour": (
                DIFFERENT,
                Page(CHART.text, CHART.drawing.replace("0.4", "0.45"), CHART.picture),
                {},
            ),
        }
        for name, (status, page, options) in cases.items():
            with self.subTest(name):
                actual = self.write_pdf("actual.pdf", [page], **{"compress": True, **options})
                reason = f"{PROGRAM}: page 1 looks different: same text, other graphics or pictures"
                self.assertOutcome(self.run_script(master, actual), status, None if status == EQUIVALENT else reason)

    def test_real_world_pictures_are_compared(self):
        original = self.realworld("sf-imagemagick-images.pdf")
        stored_anew = rewritten(original, self.path("stored-anew.pdf"))
        self.assertOutcome(self.run_script(original, stored_anew), EQUIVALENT)
        for page in (1, 2, 6):  # pictures stored with FlateDecode, LZWDecode and again LZWDecode
            with self.subTest(page=page):
                changed = rewritten(original, self.path("changed.pdf"), changed_picture(page))
                reason = f"{PROGRAM}: page {page} looks different: same text, other graphics or pictures"
                self.assertOutcome(self.run_script(original, changed), DIFFERENT, reason)

    def test_encrypted_file_that_opens_without_a_password_is_read(self):
        encrypted = self.realworld("pypdf-r6-owner-password.pdf")  # AES-256, owner password only
        plain = self.realworld("pypdf-unencrypted.pdf")
        for name, (master, actual) in {
            "itself": (encrypted, encrypted),
            "its plain original": (plain, encrypted),
        }.items():
            with self.subTest(name):
                self.assertOutcome(self.run_script(master, actual), EQUIVALENT)

    def test_damaged_compressed_streams_make_the_file_unreadable(self):
        master = self.write_pdf("master.pdf", [CHART], compress=True)
        pdf = master.read_bytes()
        content = zlib.compress(page_content(CHART))
        self.assertIn(content, pdf)
        picture = zlib.compress(CHART.picture.pixels)
        in_an_array = pdf.replace(b"/Contents 6 0 R", b"/Contents [6 0 R]")  # pypdf recovers the shifted offsets
        checksum_fails = content[:-1] + bytes([content[-1] ^ 1])
        cases = {
            "content checksum": (pdf, content, checksum_fails, "page 1: compressed stream 6: it does not decode"),
            "content in an array": (in_an_array, content, checksum_fails, "page 1: compressed stream 6: it does not"),
            "content cut off": (pdf, content, content[:-12] + b" " * 12, "page 1: compressed stream 6: it"),
            "picture checksum": (
                pdf,
                picture,
                picture[:-1] + bytes([picture[-1] ^ 1]),
                "page 1: compressed stream 7: it does not decode",
            ),
        }
        for name, (base, good, damaged, reason) in cases.items():
            with self.subTest(name):
                actual = self.path("actual.pdf")
                actual.write_bytes(base.replace(good, damaged))
                self.assertUnreadable(self.run_script(master, actual), PROGRAM, actual, reason)

    def test_a_stream_that_inflates_beyond_the_bounds_is_refused(self):
        bomb = Page("Quarterly report", drawing=" " * (100 << 20))  # 100 MB of blanks, 100 KB compressed
        master = self.write_pdf("master.pdf", ["Quarterly report"], compress=True)
        actual = self.write_pdf("actual.pdf", [bomb], compress=True)
        result = self.run_script(master, actual, timeout=60)
        self.assertUnreadable(result, PROGRAM, actual, "page 1: compressed stream 6: it decodes to more than 64 MB")

    def test_unreadable_files_say_what_is_wrong(self):
        good = self.write_pdf("good.pdf", REPORT_PAGES)
        locked = rewritten(good, self.path("locked.pdf"), lambda writer: writer.encrypt("secret", "owner"))
        html = self.path("error.pdf")
        html.write_text("<!DOCTYPE html>\n<html><body>502 Bad Gateway</body></html>\n")
        empty = self.path("empty.pdf")
        empty.write_bytes(b"")
        cases = {
            "password": (locked, "it needs a password to open"),
            "HTML error page": (html, "it is not a PDF file but an HTML page"),
            "empty file": (empty, "it is empty"),
        }
        for name, (actual, reason) in cases.items():
            with self.subTest(name):
                self.assertOutcome(
                    self.run_script(good, actual), UNREADABLE, f"{PROGRAM}: cannot read {str(actual)!r}: {reason}"
                )

    def test_file_whose_page_tree_is_lost_is_unreadable_in_words(self):
        # Its information dictionary, its page tree and most of its fonts lie beyond where the file was cut off.
        cut_off = self.realworld("sf-unreadablemetadata.pdf")
        reason = "its page tree is missing (object 172 is not in the file): the file is cut off or damaged"
        self.assertOutcome(
            self.run_script(cut_off, cut_off), UNREADABLE, f"{PROGRAM}: cannot read {str(cut_off)!r}: {reason}"
        )

    def test_broken_metadata_does_not_matter(self):
        master = self.write_pdf("master.pdf", REPORT_PAGES, compress=True)
        cases = {
            "information dictionary is a number": b"42",
            "information dictionary lost": b"null",
            "dates that are no dates": b"<< /CreationDate (yesterday) /ModDate <zz> /Title 12 >>",
        }
        for name, info in cases.items():
            with self.subTest(name):
                actual = self.write_pdf("actual.pdf", REPORT_PAGES, compress=True, info=info)
                self.assertOutcome(self.run_script(master, actual), EQUIVALENT)

    def test_reasons_quote_paths_on_one_line(self):
        good = self.write_pdf("good.pdf", REPORT_PAGES)
        forged = self.path("report.pdf\ndiffPdfFiles: equivalent")
        forged.write_text("<html>not a report</html>")
        result = self.run_script(good, forged)
        self.assertUnreadable(result, PROGRAM, forged)
        self.assertIn("report.pdf\\ndiffPdfFiles: equivalent'", result.stderr)

    def test_self_check_names_what_is_missing(self):
        self.assertOutcome(self.run_script("--self-check"), EQUIVALENT)
        hidden = self.path("hidden")
        for module in ("Crypto", "Cryptodome"):  # where pycryptodome's AES lives upstream and in Debian
            (hidden / module).mkdir(parents=True)
            (hidden / module / "__init__.py").write_text("raise ImportError('hidden by the test')\n")
        cases = {
            "no pdftoppm on the path": (dict(PATH=str(self.folder)), "pdftoppm (Debian package poppler-utils)"),
            "no pycryptodome": (dict(PYTHONPATH=str(hidden)), "pycryptodome (Debian package python3-pycryptodome)"),
        }
        for name, (variables, missing) in cases.items():
            with self.subTest(name):
                result = self.run_script("--self-check", env={**os.environ, **variables})
                self.assertEqual(result.returncode, UNREADABLE, result.stderr)
                self.assertOneLine(result.stderr)
                self.assertIn(missing, result.stderr)

    def test_usage_errors_are_one_line(self):
        result = self.run_script("only-one.pdf")
        self.assertEqual(result.returncode, UNREADABLE)
        self.assertOneLine(result.stderr)


if __name__ == "__main__":
    unittest.main()
