#!/usr/bin/python3
"""Writes the binary fixtures of the demo suite: the chart image of the
Regional Sales page, and its PDF and XLSX renderings, each as a master and as
the output of a later run that differs from it only in metadata (dates,
document id), so that the comparison scripts find them equivalent.

The fixtures are committed; run this again only to change them:
    /usr/bin/python3 examples/make_binary_fixtures.py
It needs python3-openpyxl.
"""

import datetime
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent
sys.path.insert(0, str(ROOT.parent / "tests" / "scripts"))
from minimal_pdf import minimal_pdf  # noqa: E402
from openpyxl import Workbook  # noqa: E402

WORKSPACE = ROOT / "workspace"
MASTERS = WORKSPACE / "suite" / "sales" / "Masters"
OUTPUTS = WORKSPACE / "webcontent" / "bi"

SALES = [("Region", "Q1", "Q2"), ("North", 310200, 298750), ("South", 254900, 271300), ("West", 188450, 203100)]


def png(width, height, pixel):
    """A truecolour PNG whose pixel (x, y) has the colour pixel(x, y)."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def bar_chart(x, y):
    """Three bars, one per region, on a white background."""
    heights = (30, 25, 19)
    bar = x // 16
    if bar < 3 and 3 <= x % 16 <= 12 and y >= 40 - heights[bar]:
        return (40, 90 + 50 * bar, 160)
    return (255, 255, 255)


def pdf(date, document_id):
    lines = ["Regional Sales by Quarter"] + [" ".join(str(cell) for cell in row) for row in SALES]
    return minimal_pdf(["\n".join(lines)], date=date, document_id=document_id)


def write_workbook(path, stamp):
    workbook = Workbook()
    sheet = workbook.active
    sheet.title = "Sales"
    for row in SALES:
        sheet.append(row)
    workbook.properties.creator = "report server"
    workbook.properties.created = stamp
    workbook.properties.modified = stamp
    workbook.save(path)


def main():
    chart = png(48, 40, bar_chart)
    (MASTERS / "RegionalSales_chart1.png").write_bytes(chart)
    (OUTPUTS / "v5DebugHTML" / "RegionalSales_chart1.png").write_bytes(chart)

    (MASTERS / "PDF" / "RegionalSales.pdf").write_bytes(pdf("D:20240312081500Z", "5f1c0e8a9b2d4c6e8f0a1b2c3d4e5f60"))
    (OUTPUTS / "v5DebugPDF" / "RegionalSales.pdf").write_bytes(pdf("D:20240319082200Z", "a0b1c2d3e4f5061728394a5b6c7d8e9f"))

    write_workbook(MASTERS / "XLS2007" / "RegionalSales.xlsx", datetime.datetime(2024, 3, 12, 8, 15))
    write_workbook(OUTPUTS / "v5DebugXLS2007" / "RegionalSales.xlsx", datetime.datetime(2024, 3, 19, 8, 22))


if __name__ == "__main__":
    main()
