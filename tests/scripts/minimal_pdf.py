"""Builds small valid PDF files by hand, so that the tests control every byte.

Each page shows its text in Helvetica, one PDF text line per line of the text.
The creation date, the modification date and the document id are parameters,
so that two files can differ in nothing but their metadata.
"""


def pdf_string(text):
    escaped = text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    return f"({escaped})"


def page_content(text):
    shown = " T* ".join(f"{pdf_string(line)} Tj" for line in text.split("\n"))
    return f"BT /F1 12 Tf 14 TL 72 720 Td {shown} ET".encode("latin-1")


def stream_object(data):
    return b"<< /Length %d >>\nstream\n%s\nendstream" % (len(data), data)


def minimal_pdf(pages, date="D:20240101120000Z", document_id="00112233445566778899aabbccddeeff"):
    """Returns the bytes of a PDF whose pages show the given texts."""
    catalog, page_tree, font, info = 1, 2, 3, 4
    first_page = 5  # each page is followed by its content stream
    page_numbers = [first_page + 2 * index for index in range(len(pages))]
    kids = " ".join(f"{number} 0 R" for number in page_numbers)

    objects = {
        catalog: f"<< /Type /Catalog /Pages {page_tree} 0 R >>".encode(),
        page_tree: f"<< /Type /Pages /Kids [{kids}] /Count {len(pages)} >>".encode(),
        font: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        info: f"<< /Producer (mxdiff tests) /CreationDate ({date}) /ModDate ({date}) >>".encode(),
    }
    for number, text in zip(page_numbers, pages):
        objects[number] = (
            f"<< /Type /Page /Parent {page_tree} 0 R /MediaBox [0 0 612 792] "
            f"/Resources << /Font << /F1 {font} 0 R >> >> /Contents {number + 1} 0 R >>"
        ).encode()
        objects[number + 1] = stream_object(page_content(text))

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
        f"trailer\n<< /Size {size} /Root {catalog} 0 R /Info {info} 0 R "
        f"/ID [<{document_id}> <{document_id}>] >>\nstartxref\n{xref_offset}\n%%EOF\n"
    ).encode()
    return bytes(document)
