#!/usr/bin/env python3
"""Writes the files of the comparison scripts' benchmark into a folder.

  page.pdf         one report page: a heading, a table as text, a bar chart
                   drawn with vector operators and a 200 x 120 picture
  book.pdf         352 pages of about 46 lines of text each, compressed as a
                   book-printing tool stores them
  cells.xlsx       205,000 cells: 20,500 rows of 10 columns, text and numbers
  far-styled.xlsx  10,000 rows of 4 values and one styled empty cell at
                   XFD1048576, the last position of a sheet
  million.xlsx     1,000,000 numbers: 100,000 rows of 10 columns, written
                   part by part without a library

Usage: make_fixtures.py OUT
"""
import os
import random
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.styles import Font

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "scripts"))
from minimal_pdf import Page, Picture, minimal_pdf  # noqa: E402

WORDS = "report revenue quarter region total margin growth forecast budget sales cost volume".split()


def report_page():
    table = "\n".join(f"{region:<10} {random.randint(100, 999):>6}" for region in ("North", "South", "East", "West"))
    bars = " ".join(
        f"{0.2 * index} 0.4 0.6 rg {100 + 60 * index} 420 40 {random.randint(40, 200)} re f" for index in range(6)
    )
    return Page("Quarterly report\n" + table, drawing=bars, picture=Picture.filled(200, 120))


def book_page(number):
    lines = [f"Chapter {number // 20 + 1}, page {number}"]
    for _ in range(45):
        lines.append(" ".join(random.choice(WORDS) for _ in range(12)))
    return "\n".join(lines)


def write_pdfs(out):
    with open(os.path.join(out, "page.pdf"), "wb") as page:
        page.write(minimal_pdf([report_page()], compress=True))
    with open(os.path.join(out, "book.pdf"), "wb") as book:
        book.write(minimal_pdf([book_page(number) for number in range(1, 353)], compress=True))


def write_cells(out):
    workbook = Workbook(write_only=True)
    sheet = workbook.create_sheet("Data")
    for row in range(20500):
        sheet.append([f"item {row}", random.choice(WORDS)] + [random.random() * 1000 for _ in range(8)])
    workbook.save(os.path.join(out, "cells.xlsx"))


def write_far_styled(out):
    workbook = Workbook()
    sheet = workbook.active
    for row in range(1, 10001):
        sheet.append([row, f"name {row}", row * 1.5, random.choice(WORDS)])
    sheet.cell(row=1048576, column=16384).font = Font(bold=True)
    workbook.save(os.path.join(out, "far-styled.xlsx"))


def write_million(out):
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    package = "http://schemas.openxmlformats.org/package/2006/relationships"
    with zipfile.ZipFile(os.path.join(out, "million.xlsx"), "w", zipfile.ZIP_DEFLATED) as archive:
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
            f'<workbook xmlns="{main}" xmlns:r="{relationships}"><sheets><sheet name="Big" sheetId="1" r:id="rId1"/>'
            "</sheets></workbook>",
        )
        archive.writestr(
            "xl/_rels/workbook.xml.rels",
            f'<Relationships xmlns="{package}"><Relationship Id="rId1" Type="{relationships}/worksheet" '
            'Target="worksheets/sheet1.xml"/></Relationships>',
        )
        with archive.open("xl/worksheets/sheet1.xml", "w") as sheet:
            sheet.write(f'<worksheet xmlns="{main}"><sheetData>'.encode())
            for row in range(1, 100001):
                cells = "".join(
                    f'<c r="{column}{row}"><v>{row * 10 + index}.5</v></c>' for index, column in enumerate("ABCDEFGHIJ")
                )
                sheet.write(f'<row r="{row}">{cells}</row>'.encode())
            sheet.write(b"</sheetData></worksheet>")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    random.seed(17)
    write_pdfs(out)
    write_cells(out)
    write_far_styled(out)
    write_million(out)


if __name__ == "__main__":
    main()
