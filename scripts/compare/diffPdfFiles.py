#!/usr/bin/env python3
"""Decides whether two PDF files are equivalent.

Two PDF files are equivalent when they have the same number of pages, each
page yields the same text (trailing blanks at the end of a line do not count)
and each page looks the same: poppler's pdftoppm draws every page at a low
resolution and the pictures must match pixel for pixel, so a changed chart,
scan or drawing is a difference even when no text changed. Everything else
(creation and modification dates, the document id, the producer, metadata,
object numbering, compression, encryption that needs no password) is ignored,
so a report rendered again from the same data compares equal.

A file is unreadable when it is not a PDF, needs a password, has a compressed
page stream that does not decode cleanly (a failed checksum, a cut-off end),
or needs more memory or page content than the bounds below allow.

Exit status: 0 equivalent, 1 different, 2 a file cannot be read or compared
(or a dependency is missing). On 1 and 2 one line on standard error gives the
reason; paths in it are quoted as Python literals. --self-check only checks
that every dependency is there. --serve compares pair after pair in one
process, as script_serving.py describes.
"""

import argparse
import contextlib
import hashlib
import importlib
import logging
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import threading
import warnings
import zlib

PROGRAM = "diffPdfFiles"
EQUIVALENT, DIFFERENT, UNREADABLE = 0, 1, 2

MEMORY_LIMIT = 1 << 30  # address space of the script and of pdftoppm, in bytes
PAGE_CONTENT_LIMIT = 64 << 20  # decoded content streams of one page, in bytes
STREAM_LIMIT = 256 << 20  # one decoded compressed stream (a picture), in bytes
PICTURE_SIZE = 300  # pixels of the longer side of the largest page's picture; text is drawn without anti-aliasing
RENDER_SECONDS = 60  # pdftoppm's time for a file: this plus RENDER_SECONDS_PER_PAGE a page
RENDER_SECONDS_PER_PAGE = 5
REASON_PART_LIMIT = 160  # characters of a library message or a value quoted in a reason

# (what, Debian package, module to import or program to find)
DEPENDENCIES = (
    ("pypdf", "python3-pypdf", "module:pypdf"),
    ("pycryptodome", "python3-pycryptodome", "module:Cryptodome.Cipher.AES|Crypto.Cipher.AES"),
    ("pdftoppm", "poppler-utils", "program:pdftoppm"),
    ("script_serving.py beside the script", "mxdiff", "module:script_serving"),
)


def one_line(text, limit=REASON_PART_LIMIT):
    """Returns text on one line, cut to limit characters."""
    text = " ".join(str(text).split())
    return text if len(text) <= limit else text[: limit - 3] + "..."


def shown_path(path):
    """A path as a Python literal, so that no file name can break a reason into lines."""
    return repr(os.fsdecode(path))


class Unreadable(Exception):
    """A file that cannot be read or compared; the message says why, in one line."""


# ---------------------------------------------------------------- dependencies


def dependency_present(requirement):
    kind, _, names = requirement.partition(":")
    if kind == "program":
        return shutil.which(names) is not None
    for name in names.split("|"):
        try:
            importlib.import_module(name)
            return True
        except ImportError:
            continue
    return False


def missing_dependencies():
    return [
        f"{what} (Debian package {package})"
        for what, package, requirement in DEPENDENCIES
        if not dependency_present(requirement)
    ]


# ---------------------------------------------------------------- bounds


def limit_memory():
    """Bounds the address space of this process and of the programs it starts."""
    soft, hard = resource.getrlimit(resource.RLIMIT_AS)
    limit = MEMORY_LIMIT if hard == resource.RLIM_INFINITY else min(MEMORY_LIMIT, hard)
    if soft == resource.RLIM_INFINITY or soft > limit:
        resource.setrlimit(resource.RLIMIT_AS, (limit, hard))


def memory_reason():
    return f"it needs more than the {MEMORY_LIMIT >> 20} MB of memory a comparison may use"


# ---------------------------------------------------------------- compressed streams


def first_filter(stream):
    filters = stream.get("/Filter")
    if isinstance(filters, list):
        return filters[0] if filters else None
    return filters


def inflated_size(data, limit):
    """Inflates data a piece at a time and returns its decoded size; raises
    Unreadable when it does not decode cleanly or decodes to more than limit."""
    inflater = zlib.decompressobj()
    size, position, piece = 0, 0, 1 << 16
    pending = b""
    while not inflater.eof:
        if not pending and position < len(data):
            pending, position = data[position : position + piece], position + piece
        try:
            output = inflater.decompress(pending, piece)
        except zlib.error as error:
            raise Unreadable(f"it does not decode: {one_line(error)}") from error
        pending = inflater.unconsumed_tail
        if not output and not pending and position >= len(data) and not inflater.eof:
            raise Unreadable("it ends before its end of data")
        size += len(output)
        if size > limit:
            raise Unreadable(f"it decodes to more than {limit >> 20} MB")
    return size


class StreamCheck:
    """Decodes every compressed stream a page draws (its content streams and its
    pictures and forms, through nested forms) before pypdf reads the page, since
    pypdf quietly keeps what it can of a stream that does not decode."""

    def __init__(self):
        self.checked = set()

    def page(self, page):
        content_size = 0
        contents = page.get("/Contents")
        contents = contents.get_object() if contents is not None else None
        for stream in contents if isinstance(contents, list) else [contents]:
            content_size += self.stream(stream.get_object() if stream is not None else None, PAGE_CONTENT_LIMIT)
        content_size += self.resources(page.get("/Resources"))
        if content_size > PAGE_CONTENT_LIMIT:
            raise Unreadable(f"its content decodes to more than {PAGE_CONTENT_LIMIT >> 20} MB")

    def resources(self, resources, depth=0):
        """Checks the pictures and forms of a resource dictionary; returns the size of the forms' content."""
        resources = resources.get_object() if resources is not None else None
        pictures = resources.get("/XObject") if hasattr(resources, "get") else None
        pictures = pictures.get_object() if pictures is not None else None
        if not hasattr(pictures, "values") or depth > 32:
            return 0
        content_size = 0
        for reference in pictures.values():
            key = getattr(reference, "idnum", None)
            if key is not None:
                if key in self.checked:
                    continue
                self.checked.add(key)
            item = reference.get_object()
            if not hasattr(item, "get"):
                continue
            if item.get("/Subtype") == "/Form":
                content_size += self.stream(item, PAGE_CONTENT_LIMIT)
                content_size += self.resources(item.get("/Resources"), depth + 1)
            else:
                self.stream(item, STREAM_LIMIT)
        return content_size

    @staticmethod
    def stream(stream, limit):
        data = getattr(stream, "_data", None)
        if data is None:
            return 0
        if first_filter(stream) not in ("/FlateDecode", "/Fl"):
            return len(data)
        try:
            return inflated_size(data, limit)
        except Unreadable as error:
            number = getattr(getattr(stream, "indirect_reference", None), "idnum", None)
            which = f"compressed stream {number}" if number is not None else "a compressed stream"
            raise Unreadable(f"{which}: {error}") from error


# ---------------------------------------------------------------- reading a file


def silence_pypdf():
    """Keeps pypdf's notes on damage it recovered from off standard error."""
    logger = logging.getLogger("pypdf")
    logger.addHandler(logging.NullHandler())
    logger.propagate = False
    warnings.simplefilter("ignore")


def kind_of_content(head):
    """Names what a file that is not a PDF looks like, from its first bytes."""
    start = head.lstrip(b"\xef\xbb\xbf \t\r\n").lower()
    if not head:
        return "it is empty"
    if start.startswith((b"<!doctype html", b"<html")) or b"<html" in start[:512]:
        return "it is not a PDF file but an HTML page"
    if start.startswith(b"<"):
        return "it is not a PDF file but XML or HTML text"
    if head.startswith(b"PK\x03\x04"):
        return "it is not a PDF file but a ZIP archive"
    if head.startswith(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"):
        return "it is not a PDF file but an OLE compound file (an old Office document)"
    return "it is not a PDF file: it has no %PDF- header"


def page_tree_reason(reader):
    """Words for a document whose pages pypdf cannot list, or None when its page tree is there."""
    try:
        catalog = reader.trailer["/Root"].get_object()
        reference = catalog.raw_get("/Pages")
        tree = reference.get_object()
    except Exception:  # a catalog damaged in any other way
        return "its document catalog is missing or damaged"
    if hasattr(tree, "get"):
        return None
    number = getattr(reference, "idnum", None)
    missing = f" (object {number} is not in the file)" if number is not None else ""
    return f"its page tree is missing{missing}: the file is cut off or damaged"


def normalised(text):
    return [line.rstrip() for line in text.splitlines()]


@contextlib.contextmanager
def reading(path, page=None):
    """Turns every failure to read a file into Unreadable, naming the file and the page."""
    where = f"cannot read {shown_path(path)}: " + (f"page {page}: " if page else "")
    try:
        yield
    except MemoryError as error:
        raise Unreadable(where + memory_reason()) from error
    except Unreadable as error:
        raise Unreadable(where + str(error)) from error
    except OSError as error:
        raise Unreadable(where + one_line(error.strerror or error)) from error
    except Exception as error:  # a damaged file can fail in many ways inside pypdf
        raise Unreadable(where + one_line(str(error) or type(error).__name__)) from error


class PdfFile:
    """One PDF file as pypdf reads it: its pages, their text, their sizes."""

    def __init__(self, path):
        from pypdf import PdfReader

        self.path = path
        with reading(path):
            with open(path, "rb") as file:
                head = file.read(1024)
            if b"%PDF-" not in head:
                raise Unreadable(kind_of_content(head))
            self.reader = PdfReader(path)
            if self.reader.is_encrypted and not self.reader.decrypt(""):
                # Files encrypted only against editing open with the empty password; others need one.
                raise Unreadable("it needs a password to open")
            try:
                self.pages = list(self.reader.pages)
            except Exception as error:
                reason = page_tree_reason(self.reader)
                if reason is None:
                    raise
                raise Unreadable(reason) from error

    def longest_side(self):
        """The longer side of the largest page, in points."""
        with reading(self.path):
            return max((max(abs(page.cropbox.width), abs(page.cropbox.height)) for page in self.pages), default=0)

    def page_texts(self):
        """The text of each page as lists of lines, after checking the page's compressed streams."""
        check = StreamCheck()
        texts = []
        for number, page in enumerate(self.pages, 1):
            with reading(self.path, number):
                check.page(page)
                texts.append(normalised(page.extract_text()))
        return texts

    def copy_of_pages(self, copy):
        """Writes the pages as pypdf reads them to a new file, the one pdftoppm draws: so poppler sees the
        pages pypdf sees, decrypted, and numbers that two files store with other digits are written alike."""
        from pypdf import PdfWriter

        with reading(self.path):
            writer = PdfWriter()
            for page in self.pages:
                writer.add_page(page)
            with open(copy, "wb") as file:
                writer.write(file)
        return copy


# ---------------------------------------------------------------- pictures


def picture_resolution(longest_side):
    """Dots per inch that draw the longest page side in about PICTURE_SIZE pixels. Two significant
    digits keep one resolution for sizes that differ only in how precisely a file writes them."""
    if longest_side <= 0:
        return 72.0
    return float(f"{PICTURE_SIZE * 72 / float(longest_side):.2g}")


class PageRenderer:
    """Runs pdftoppm on one file and keeps a digest of each page picture it draws."""

    def __init__(self, path, resolution):
        self.digests = []  # (width, height, digest) of each page, in page order
        self.error = None
        self.process = subprocess.Popen(
            ["pdftoppm", "-cropbox", "-r", str(resolution), "-aa", "no", os.path.abspath(path)],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        )
        self.reader = threading.Thread(target=self.read_pictures, daemon=True)
        self.reader.start()

    def read_pictures(self):
        try:
            stream = self.process.stdout
            while True:
                magic = stream.readline()
                if not magic:
                    return
                width, height = map(int, stream.readline().split())
                if magic.strip() != b"P6" or stream.readline().strip() != b"255":
                    raise ValueError("pdftoppm wrote something other than pictures")
                size = width * height * 3
                digest = hashlib.sha256()
                while size:
                    piece = stream.read(min(size, 1 << 20))
                    if not piece:
                        raise ValueError("pdftoppm stopped in the middle of a page")
                    digest.update(piece)
                    size -= len(piece)
                self.digests.append((width, height, digest.digest()))
        except Exception as error:  # any failure makes the pictures unusable
            self.error = error
            self.process.kill()

    def finish(self, pages):
        """Waits for the pictures of a file of the given page count and returns them."""
        self.reader.join(RENDER_SECONDS + RENDER_SECONDS_PER_PAGE * pages)
        if self.reader.is_alive():
            self.stop()
            raise Unreadable(f"poppler's pdftoppm did not draw its {pages} pages in time")
        status = self.process.wait()
        if isinstance(self.error, MemoryError):
            raise self.error
        if self.error is not None or status != 0:
            raise Unreadable(f"poppler's pdftoppm cannot draw its pages (exit status {status})")
        if len(self.digests) != pages:
            raise Unreadable(f"poppler's pdftoppm finds {len(self.digests)} pages where pypdf finds {pages}")
        return self.digests

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.reader.join()


# ---------------------------------------------------------------- documents


class Document:
    """What a PDF file shows: the text and a digest of the picture of each page."""

    def __init__(self, texts, pictures):
        self.texts = texts
        self.pictures = pictures


def read_documents(paths):
    """Reads the files, drawing their pages while pypdf reads their text. The first file's largest
    page sets the resolution of all, so that equal pages make equal pictures."""
    files = [PdfFile(path) for path in paths]
    resolution = picture_resolution(files[0].longest_side())
    with tempfile.TemporaryDirectory(prefix=f"{PROGRAM}-") as folder:
        renderers = []
        try:
            for index, pdf in enumerate(files):
                renderers.append(PageRenderer(pdf.copy_of_pages(os.path.join(folder, f"{index}.pdf")), resolution))
            documents = []
            for pdf, renderer in zip(files, renderers):
                texts = pdf.page_texts()
                with reading(pdf.path):
                    documents.append(Document(texts, renderer.finish(len(texts))))
            return documents
        finally:
            for renderer in renderers:
                renderer.stop()


# ---------------------------------------------------------------- comparison


def first_difference(master, actual):
    """Returns the reason the two documents differ, or None when they are equivalent."""
    if len(master.texts) != len(actual.texts):
        return f"page count differs: {len(master.texts)} != {len(actual.texts)}"
    pages = zip(master.texts, actual.texts, master.pictures, actual.pictures)
    for number, (master_lines, actual_lines, master_picture, actual_picture) in enumerate(pages, 1):
        if master_lines != actual_lines:
            return f"page {number} text differs at line {first_differing_line(master_lines, actual_lines)}"
        if master_picture[:2] != actual_picture[:2]:
            return f"page {number} size differs: {picture_size(master_picture)} != {picture_size(actual_picture)}"
        if master_picture != actual_picture:
            return f"page {number} looks different: same text, other graphics or pictures"
    return None


def picture_size(picture):
    return f"{picture[0]}x{picture[1]} pixels"


def first_differing_line(master_lines, actual_lines):
    for number, (master_line, actual_line) in enumerate(zip(master_lines, actual_lines), 1):
        if master_line != actual_line:
            return number
    return min(len(master_lines), len(actual_lines)) + 1


# ---------------------------------------------------------------- command line


class UsageError(Exception):
    """A command line the script cannot run; the message is the one line to show."""


class OneLineArgumentParser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(f"{self.prog}: {one_line(message)} (usage: {one_line(self.format_usage(), 200)})")


def parse_arguments(argv):
    parser = OneLineArgumentParser(
        prog=PROGRAM,
        description="Compare the page count and the text and look of each page of two PDF files.",
    )
    parser.add_argument("--self-check", action="store_true", help="only check that every dependency is installed")
    parser.add_argument("--serve", action="store_true", help="compare the pairs that standard input asks for")
    parser.add_argument("master", nargs="?", help="the reference PDF file")
    parser.add_argument("actual", nargs="?", help="the PDF file to check against it")
    arguments = parser.parse_args(argv)
    if not (arguments.self_check or arguments.serve) and arguments.actual is None:
        parser.error("the master and the actual file are required")
    return arguments


def compare(master_path, actual_path):
    """Returns the exit status and the reason for it, None when the files are equivalent."""
    try:
        master, actual = read_documents([master_path, actual_path])
    except Unreadable as error:
        return UNREADABLE, str(error)
    reason = first_difference(master, actual)
    return (EQUIVALENT, None) if reason is None else (DIFFERENT, reason)


def outcome(argv):
    """One comparison from its command-line arguments: the exit status, the line for standard error (None for
    none) and whether memory ran out."""
    try:
        arguments = parse_arguments(argv)
    except UsageError as error:
        return UNREADABLE, str(error), False
    try:
        status, reason = compare(arguments.master, arguments.actual)
    except MemoryError:
        return UNREADABLE, f"{PROGRAM}: cannot compare: {memory_reason()}", True
    except Exception as error:  # never a traceback instead of a reason
        status, reason = UNREADABLE, f"cannot compare: {one_line(f'{type(error).__name__}: {error}')}"
    return status, None if reason is None else f"{PROGRAM}: {reason}", False


def main():
    try:
        arguments = parse_arguments(sys.argv[1:])
    except UsageError as error:
        print(error, file=sys.stderr)
        return UNREADABLE
    missing = missing_dependencies()
    if missing:
        print(f"{PROGRAM}: missing {', '.join(missing)} for {sys.executable}", file=sys.stderr)
        return UNREADABLE
    if arguments.self_check:
        return EQUIVALENT
    limit_memory()
    silence_pypdf()
    if arguments.serve:
        import script_serving  # beside this script

        return script_serving.serve(PROGRAM, outcome)
    status, line, _ = outcome(sys.argv[1:])
    if line is not None:
        print(line, file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
