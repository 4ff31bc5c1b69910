"""Builds small valid PDF files by hand, so that the tests control every byte.

Each page shows its text in Helvetica, one PDF text line per line of the text;
a page may also draw vector graphics (content-stream operators) and a picture
(an RGB image). The creation date, the modification date and the document id
are parameters, so that two files can differ in nothing but their metadata.
"""

import zlib
from dataclasses import dataclass


@dataclass
class Picture:
    """An RGB image of width x height pixels, drawn over the lower half of the page."""

    width: int
    height: int
    pixels: bytes  # width * height * 3 bytes, row by row from the top

    @staticmethod
    def filled(width, height, colour=(40, 90, 160)):
        return Picture(width, height, bytes(colour) * (width * height))

    def with_pixel(self, x, y, colour):
        """Returns a copy in which the pixel at column x, row y has the given colour."""
        start = (y * self.width + x) * 3
        return Picture(self.width, self.height, self.pixels[:start] + bytes(colour) + self.pixels[start + 3 :])


@dataclass
class Page:
    text: str
    drawing: str = ""  # content-stream operators drawn after the text, e.g. the bars of a chart
    picture: Picture = None


def pdf_string(text):
    escaped = text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    return f"({escaped})"


def page_content(page):
    shown = " T* ".join(f"{pdf_string(line)} Tj" for line in page.text.split("\n"))
    content = f"BT /F1 12 Tf 14 TL 72 720 Td {shown} ET"
    if page.drawing:
        content += f"\n{page.drawing}"
    if page.picture:
        content += "\nq 468 0 0 300 72 72 cm /Im1 Do Q"
    return content.encode("latin-1")


def stream_object(data, compress=False, extra=""):
    if compress:
        data = zlib.compress(data)
        extra += " /Filter /FlateDecode"
    return b"<< /Length %d%s >>\nstream\n%s\nendstream" % (len(data), extra.encode(), data)


def image_object(picture, compress):
    extra = f" /Type /XObject /Subtype /Image /Width {picture.width} /Height {picture.height}"
    extra += " /ColorSpace /DeviceRGB /BitsPerComponent 8"
    return stream_object(picture.pixels, compress, extra)


def minimal_pdf(
    pages, date="D:20240101120000Z", document_id="00112233445566778899aabbccddeeff", compress=False, info=None
):
    """Returns the bytes of a PDF whose pages show the given texts or Page objects.

    compress stores the content streams and pictures with FlateDecode; info, when given,
    replaces the body of the document information dictionary (object 4)."""
    pages = [page if isinstance(page, Page) else Page(page) for page in pages]
    catalog, page_tree, font, info_number = 1, 2, 3, 4
    first_page = 5  # each page is followed by its content stream and its picture
    page_numbers = [first_page + 3 * index for index in range(len(pages))]
    kids = " ".join(f"{number} 0 R" for number in page_numbers)

    objects = {
        catalog: f"<< /Type /Catalog /Pages {page_tree} 0 R >>".encode(),
        page_tree: f"<< /Type /Pages /Kids [{kids}] /Count {len(pages)} >>".encode(),
        font: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        info_number: info
        if info is not None
        else f"<< /Producer (mxdiff tests) /CreationDate ({date}) /ModDate ({date}) >>".encode(),
    }
    for number, page in zip(page_numbers, pages):
        pictures = f"/XObject << /Im1 {number + 2} 0 R >> " if page.picture else ""
        objects[number] = (
            f"<< /Type /Page /Parent {page_tree} 0 R /MediaBox [0 0 612 792] "
            f"/Resources << /Font << /F1 {font} 0 R >> {pictures}>> /Contents {number + 1} 0 R >>"
        ).encode()
        objects[number + 1] = stream_object(page_content(page), compress)
        objects[number + 2] = image_object(page.picture, compress) if page.picture else b"null"

    document = bytearray(b"%PDF-1.4\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(document)
        document += b"%d 0 obj\n%s\nendobj\n" % (number, objects[number])

    size = len(objects) + 1
    xref_offset = len(document)
    document += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        document += b"%010d 00000 n \n" % offsets[number]
    document += (
        f"trailer\n<< /Size {size} /Root {catalog} 0 R /Info {info_number} 0 R "
        f"/ID [<{document_id}> <{document_id}>] >>\nstartxref\n{xref_offset}\n%%EOF\n"
    ).encode()
    return bytes(document)
