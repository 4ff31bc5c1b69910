#!/usr/bin/env python3
"""Decides whether two PDF files are equivalent.

Two PDF files are equivalent when they have the same number of pages and each
page yields the same text; trailing blanks at the end of a line do not count.
Everything that is not page text (creation and modification dates, the
document id, the producer, object numbering and compression) is ignored, so a
report rendered again from the same data compares equal.

Exit status: 0 equivalent, 1 different, 2 a file cannot be read (or pypdf is
not installed). On 1 and 2 one line on standard error gives the reason.
"""

import argparse
import logging
import sys
import warnings

PROGRAM = "diffPdfFiles"
EQUIVALENT, DIFFERENT, UNREADABLE = 0, 1, 2

try:
    from pypdf import PdfReader
except ImportError:
    print(f"{PROGRAM}: needs pypdf (Debian package python3-pypdf) in {sys.executable}", file=sys.stderr)
    sys.exit(UNREADABLE)


class UnreadableFile(Exception):
    """A file that is missing or that pypdf cannot parse."""

    def __init__(self, path, reason):
        super().__init__(f"cannot read {path}: {' '.join(reason.split())}")


def normalised(text):
    return [line.rstrip() for line in text.splitlines()]


def read_page_texts(path):
    """Returns the text of each page of the PDF file at path, as lists of lines."""
    try:
        reader = PdfReader(path)
        if reader.is_encrypted:
            # Files encrypted only against editing open with the empty password.
            reader.decrypt("")
        return [normalised(page.extract_text()) for page in reader.pages]
    except Exception as error:  # a damaged file can fail in many ways inside pypdf
        raise UnreadableFile(path, str(error) or type(error).__name__) from error


def first_difference(master_pages, actual_pages):
    """Returns the reason the two documents differ, or None when they are equivalent."""
    if len(master_pages) != len(actual_pages):
        return f"page count differs: {len(master_pages)} != {len(actual_pages)}"
    for number, (master_lines, actual_lines) in enumerate(zip(master_pages, actual_pages), 1):
        if master_lines != actual_lines:
            return f"page {number} text differs at line {first_differing_line(master_lines, actual_lines)}"
    return None


def first_differing_line(master_lines, actual_lines):
    for number, (master_line, actual_line) in enumerate(zip(master_lines, actual_lines), 1):
        if master_line != actual_line:
            return number
    return min(len(master_lines), len(actual_lines)) + 1


def parse_arguments():
    parser = argparse.ArgumentParser(
        prog=PROGRAM, description="Compare the page count and the text of each page of two PDF files."
    )
    parser.add_argument("master", help="the reference PDF file")
    parser.add_argument("actual", help="the PDF file to check against it")
    return parser.parse_args()


def silence_pypdf():
    """Keeps pypdf's notes on damage it recovered from off standard error."""
    logger = logging.getLogger("pypdf")
    logger.addHandler(logging.NullHandler())
    logger.propagate = False
    warnings.simplefilter("ignore")


def main():
    arguments = parse_arguments()
    silence_pypdf()
    try:
        master_pages = read_page_texts(arguments.master)
        actual_pages = read_page_texts(arguments.actual)
    except UnreadableFile as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return UNREADABLE
    reason = first_difference(master_pages, actual_pages)
    if reason is None:
        return EQUIVALENT
    print(f"{PROGRAM}: {reason}", file=sys.stderr)
    return DIFFERENT


if __name__ == "__main__":
    sys.exit(main())
