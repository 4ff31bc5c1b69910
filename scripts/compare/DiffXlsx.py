#!/usr/bin/env python3
"""Decides whether two XLSX workbooks are equivalent.

Two workbooks are equivalent when they have the same sheet names in the same
order and every cell of every worksheet holds the same value (formulas count
by their stored result; an absent cell equals an empty one and one holding
empty text; numbers compare exactly as stored; a boolean differs from the
equal number). Only the cells that hold a value are read, so the time and the
memory follow the cells that exist, not the size a sheet claims. Document
properties such as the creation and modification times or the last author are
ignored, as are styles, number formats, column widths, charts and pictures.
Transitional and Strict Open XML workbooks are both read.

A workbook is unreadable when it is not an XLSX package, is password-protected,
lacks a part it names (the reason names the zip member), holds no sheet, or
needs more memory than the bound below allows.

With -o REPORT the script writes a short report naming both files and every
difference, or saying that they are equivalent; missing folders are created.

Exit status: 0 equivalent, 1 different, 2 a file cannot be read, the report
cannot be written or a dependency is missing. On 1 and 2 one line on standard
error gives the reason; paths in it are quoted as Python literals.
--self-check only checks that every dependency is there. --serve compares
pair after pair in one process, as script_serving.py describes.
"""

import argparse
import importlib
import itertools
import os
import posixpath
import resource
import sys
from urllib.parse import unquote

try:
    import zipfile
    import zlib
    from xml.etree import ElementTree
except ImportError:  # a Python built without them: --self-check and every run name what is missing
    pass

PROGRAM = "DiffXlsx"
EQUIVALENT, DIFFERENT, UNREADABLE = 0, 1, 2
REPORTED_DIFFERENCES_LIMIT = 100
MEMORY_LIMIT = 1 << 30  # address space of the script, in bytes
REASON_PART_LIMIT = 80  # characters of a value, a name or a library message quoted in a reason
SHEET_NAMES_LIMIT = 160  # characters of two lists of sheet names shown whole in a reason

# The parts of a workbook name their structure with the namespaces of either
# conformance class: Transitional (the common one) or Strict.
SPREADSHEET_NAMESPACES = (
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "http://purl.oclc.org/ooxml/spreadsheetml/main",
)
RELATIONSHIP_NAMESPACES = (
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships",
)
PACKAGE_RELATIONSHIPS = "{http://schemas.openxmlformats.org/package/2006/relationships}Relationship"
ZIP_MAGIC = (b"PK\x03\x04", b"PK\x05\x06")
OLE_MAGIC = b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"
ENCRYPTED_PACKAGE = "EncryptedPackage".encode("utf-16-le")

# Modules of Python's standard library that some distributions package apart (expat, zlib).
# script_serving: the serving mode, installed beside this script
DEPENDENCIES = ("pyexpat", "zlib", "zipfile", "xml.etree.ElementTree", "script_serving")


def one_line(text, limit=REASON_PART_LIMIT):
    """Returns text on one line, cut to limit characters."""
    text = " ".join(str(text).split())
    return text if len(text) <= limit else text[: limit - 3] + "..."


def shown_path(path):
    """A path as a Python literal, so that no file name can break a reason or a report into lines."""
    return repr(os.fsdecode(path))


def quoted(text):
    return repr(one_line(text)) if len(text) > REASON_PART_LIMIT else repr(text)


class UnreadableFile(Exception):
    """A file that cannot be read as a workbook; the message says why, in one line."""


class CellError(str):
    """An error value such as #N/A, which differs from the same text."""


class CellDate(str):
    """A date stored as ISO 8601 text, which differs from the same text."""


# ---------------------------------------------------------------- cell values


def kind(value):
    if isinstance(value, bool):
        return "boolean"
    if isinstance(value, (int, float)):
        return "number"
    return type(value).__name__


def same_value(master, actual):
    # Python holds True == 1; a boolean cell and a number cell still differ. NaN equals itself here.
    return kind(master) == kind(actual) and (master == actual or (master != master and actual != actual))


def shown(value):
    if value is None:
        return "empty"
    if isinstance(value, CellError):
        return f"error {one_line(value)}"
    if isinstance(value, CellDate):
        return f"date {one_line(value)}"
    if isinstance(value, str):
        return quoted(value)
    return one_line(value)


def number(text):
    if text.isdigit() or (text[:1] == "-" and text[1:].isdigit()):
        return int(text)
    try:
        return float(text)
    except ValueError:
        return text  # not a number after all: kept as the text it is


def column_letters(column):
    letters = ""
    while column:
        column, remainder = divmod(column - 1, 26)
        letters = chr(65 + remainder) + letters
    return letters


COLUMN_NUMBERS = {}  # column letters seen so far, with their numbers


def column_number(letters, reference, part):
    """The number of a column named by one to three capital letters, up to XFD."""
    if not (0 < len(letters) <= 3 and letters.isascii() and letters.isupper() and letters.isalpha()):
        raise UnreadableFile(f"zip member {quoted(part)} has a cell named {quoted(reference)}")
    found = 0
    for letter in letters:
        found = found * 26 + ord(letter) - 64
    if found > 16384:
        raise UnreadableFile(f"zip member {quoted(part)} has a cell named {quoted(reference)}")
    COLUMN_NUMBERS[letters] = found
    return found


def cell_key(row, column):
    """One integer per cell that sorts by row, then by column."""
    return (row << 14) | (column - 1)


def cell_name(key):
    return f"{column_letters((key & 0x3FFF) + 1)}{key >> 14}"


# ---------------------------------------------------------------- the package


class Package:
    """The zip members of an Open Packaging Conventions file and the relationships between them."""

    def __init__(self, path):
        self.archive = zipfile.ZipFile(path)
        self.members = {name.lower(): name for name in self.archive.namelist()}

    def close(self):
        self.archive.close()

    def member(self, part):
        """The zip member of a part; part names are case-insensitive."""
        return self.members.get(part.lower())

    def open(self, part, what):
        name = self.member(part)
        if name is None:
            raise UnreadableFile(f"zip member {quoted(part)} ({what}) is missing")
        return self.archive.open(name)

    def parse(self, part, what, handler):
        """Streams the XML of a part through handler(events), reporting damage by zip member."""
        try:
            with self.open(part, what) as stream:
                return handler(ElementTree.iterparse(stream, events=("end",)))
        except UnreadableFile:
            raise
        except ElementTree.ParseError as error:
            raise UnreadableFile(f"zip member {quoted(part)} ({what}) is not well-formed XML: {one_line(error)}")
        except (zipfile.BadZipFile, zipfile.LargeZipFile, OSError, EOFError, zlib.error) as error:
            raise UnreadableFile(f"zip member {quoted(part)} ({what}) is damaged: {one_line(error)}")

    def relationships(self, part):
        """Maps each relationship id of a part to (type, target part); targets outside the package are left out."""
        folder, name = posixpath.split(part)
        rels = posixpath.join(folder, "_rels", name + ".rels")
        if self.member(rels) is None:
            return {}

        def read(events):
            found = {}
            for event, element in events:
                if event == "end" and element.tag == PACKAGE_RELATIONSHIPS:
                    if element.get("TargetMode") != "External":
                        target = unquote(element.get("Target", ""))
                        if target.startswith("/"):
                            target = target[1:]
                        else:
                            target = posixpath.normpath(posixpath.join(folder, target))
                        found[element.get("Id")] = (element.get("Type", ""), target)
            return found

        return self.parse(rels, "relationships", read)


def relationship_kind(type_uri):
    """The last word of a relationship type, whichever conformance class names it."""
    return type_uri.rsplit("/", 1)[-1]


def tags(name):
    """The tag of an element in either conformance class's namespace."""
    return {f"{{{namespace}}}{name}" for namespace in SPREADSHEET_NAMESPACES}


def spreadsheet_namespace(tag, part):
    namespace = tag[1:].partition("}")[0] if tag.startswith("{") else ""
    if namespace not in SPREADSHEET_NAMESPACES:
        raise UnreadableFile(f"zip member {quoted(part)} is not SpreadsheetML (namespace {quoted(namespace)})")
    return "{" + namespace + "}"


# ---------------------------------------------------------------- the workbook


class Sheet:
    def __init__(self, name, kind_of_sheet, part):
        self.name = name
        self.kind = kind_of_sheet
        self.part = part
        self.cells = {}


class Workbook:
    """The sheet names in order and the cells holding a value of each sheet."""

    def __init__(self, path):
        self.package = Package(path)
        try:
            self.part = self.workbook_part()
            self.relationships = self.package.relationships(self.part)
            self.shared_strings = self.read_shared_strings()
            self.sheets = self.read_sheet_list()
            if not self.sheets:
                raise UnreadableFile(f"zip member {quoted(self.part)} (workbook) lists no sheet")
            for sheet in self.sheets:
                if sheet.kind != "chartsheet":
                    sheet.cells = self.read_cells(sheet)
        finally:
            self.package.close()

    @property
    def sheet_names(self):
        return [sheet.name for sheet in self.sheets]

    def workbook_part(self):
        if self.package.member("_rels/.rels") is None:
            raise UnreadableFile("zip member '_rels/.rels' (package relationships) is missing: not an XLSX package")
        for type_uri, target in self.package.relationships("").values():
            if relationship_kind(type_uri) == "officeDocument":
                return target
        raise UnreadableFile("zip member '_rels/.rels' names no workbook part")

    def targets_of_kind(self, wanted):
        return [target for type_uri, target in self.relationships.values() if relationship_kind(type_uri) == wanted]

    def read_shared_strings(self):
        parts = self.targets_of_kind("sharedStrings")
        if not parts:
            return []
        part = parts[0]

        def read(events):
            strings, items = [], tags("si")
            for _, element in events:
                if element.tag in items:
                    namespace = element.tag[:-2]
                    strings.append(rich_text(element, namespace + "t", namespace + "rPh"))
                    element.clear()
            spreadsheet_namespace(events.root.tag, part)
            return strings

        return self.package.parse(part, "shared strings", read)

    def read_sheet_list(self):
        def read(events):
            sheets, entries = [], tags("sheet")
            for _, element in events:
                if element.tag in entries:
                    sheets.append(self.sheet_entry(element))
            spreadsheet_namespace(events.root.tag, self.part)
            return sheets

        return self.package.parse(self.part, "workbook", read)

    def sheet_entry(self, element):
        name = element.get("name", "")
        ids = (element.get(f"{{{namespace}}}id") for namespace in RELATIONSHIP_NAMESPACES)
        relationship = next((found for found in ids if found), None)
        if relationship not in self.relationships:
            raise UnreadableFile(f"sheet {quoted(name)} names no part in zip member {quoted(self.part)}")
        type_uri, part = self.relationships[relationship]
        return Sheet(name, relationship_kind(type_uri), part)

    def read_cells(self, sheet):
        reader = CellReader(sheet.part, self.shared_strings)
        return self.package.parse(sheet.part, f"sheet {quoted(sheet.name)}", reader.read)


def rich_text(element, text_tag, phonetic_tag):
    """The text of a string item: its plain text or its runs, without phonetic guides."""
    pieces = []
    for child in element:
        if child.tag == text_tag:
            pieces.append(child.text or "")
        elif child.tag != phonetic_tag:
            pieces.extend(run.text or "" for run in child.iter(text_tag))
    return "".join(pieces)


class CellReader:
    """Reads the cells that hold a value from the events of a worksheet part."""

    def __init__(self, part, shared_strings):
        self.part = part
        self.shared_strings = shared_strings

    def read(self, events):
        cells, rows, row_number, namespace = {}, tags("row"), 0, None
        for _, element in events:
            if element.tag in rows:
                if element.tag[:-3] != namespace:
                    namespace = element.tag[:-3]
                    cell_tag, self.value_tag, self.inline_tag = namespace + "c", namespace + "v", namespace + "is"
                    self.text_tag, self.phonetic_tag = namespace + "t", namespace + "rPh"
                row_number = self.row_number(element, row_number)
                column = 0
                for cell in element:
                    if cell.tag == cell_tag:
                        column = self.read_cell(cell, row_number, column, cells)
                element.clear()  # its cells are read: only an empty row stays behind
        spreadsheet_namespace(events.root.tag, self.part)
        return cells

    def row_number(self, row, previous):
        text = row.get("r")
        if text is None:
            return previous + 1
        if not text.isdigit() or not 0 < int(text) <= 1048576:
            raise UnreadableFile(f"zip member {quoted(self.part)} has a row numbered {quoted(text)}")
        return int(text)

    def read_cell(self, cell, row, previous_column, cells):
        """Stores the value of one cell, if it holds one; returns its column."""
        reference = cell.get("r")
        if reference is None:
            column = previous_column + 1
        else:
            letters = reference.rstrip("0123456789")
            column = COLUMN_NUMBERS.get(letters) or column_number(letters, reference, self.part)
            digits = reference[len(letters) :]
            if not digits.isascii() or not digits.isdigit():
                raise UnreadableFile(f"zip member {quoted(self.part)} has a cell named {quoted(reference)}")
            row = int(digits)
        value = self.value(cell, row, column)
        if value is not None and value != "":
            cells[cell_key(row, column)] = value
        return column

    def value(self, cell, row, column):
        kind_of_cell = cell.get("t", "n")
        if kind_of_cell == "inlineStr":
            inline = cell.find(self.inline_tag)
            return None if inline is None else rich_text(inline, self.text_tag, self.phonetic_tag)
        text = cell.findtext(self.value_tag)
        if text is None:
            return None
        if kind_of_cell == "n":
            return number(text)
        if kind_of_cell == "s":
            return self.shared_string(text, row, column)
        if kind_of_cell == "b":
            return text.strip() in ("1", "true")
        if kind_of_cell == "e":
            return CellError(text)
        if kind_of_cell == "d":
            return CellDate(text)
        return text  # "str", the text result of a formula

    def shared_string(self, text, row, column):
        index = number(text)
        if not isinstance(index, int) or not 0 <= index < len(self.shared_strings):
            raise UnreadableFile(
                f"zip member {quoted(self.part)} cell {column_letters(column)}{row} names shared string "
                f"{quoted(text)} of {len(self.shared_strings)}"
            )
        return self.shared_strings[index]


# ---------------------------------------------------------------- reading a file


def kind_of_content(path):
    """Words for a file that is not a zip package, from its bytes."""
    with open(path, "rb") as file:
        head = file.read(1024)
        if head.startswith(OLE_MAGIC):
            if ENCRYPTED_PACKAGE in head + file.read():
                return "it is password-protected: its workbook is encrypted and cannot be read without the password"
            return "it is not an XLSX workbook but an OLE compound file (an old .xls workbook or another Office file)"
    start = head.lstrip(b"\xef\xbb\xbf \t\r\n").lower()
    if not head:
        return "it is empty"
    if start.startswith((b"<!doctype html", b"<html")) or b"<html" in start[:512]:
        return "it is not an XLSX workbook but an HTML page"
    if head.startswith(b"%PDF-"):
        return "it is not an XLSX workbook but a PDF file"
    return "it is not an XLSX workbook: it is not a zip package"


def read_workbook(path):
    try:
        with open(path, "rb") as file:
            magic = file.read(4)
        if magic not in ZIP_MAGIC:
            raise UnreadableFile(kind_of_content(path))
        return Workbook(path)
    except MemoryError as error:
        raise UnreadableFile(f"cannot read {shown_path(path)}: {memory_reason()}") from error
    except UnreadableFile as error:
        raise UnreadableFile(f"cannot read {shown_path(path)}: {error}") from error
    except OSError as error:
        raise UnreadableFile(f"cannot read {shown_path(path)}: {one_line(error.strerror or error)}") from error
    except Exception as error:  # a damaged file can fail in many ways inside zipfile
        reason = one_line(str(error) or type(error).__name__)
        raise UnreadableFile(f"cannot read {shown_path(path)}: {reason}") from error


# ---------------------------------------------------------------- comparison


def sheet_name_differences(master, actual):
    if master == actual:
        return []
    whole = f"{master} != {actual}"
    if len(whole) <= SHEET_NAMES_LIMIT:
        return [f"sheet names differ: {whole}"]
    position = next(
        (index for index, (one, other) in enumerate(zip(master, actual)) if one != other), min(len(master), len(actual))
    )
    one = quoted(master[position]) if position < len(master) else "none"
    other = quoted(actual[position]) if position < len(actual) else "none"
    counts = f"{len(master)} sheets != {len(actual)} sheets, " if len(master) != len(actual) else ""
    return [f"sheet names differ: {counts}sheet {position + 1} is {one} != {other}"]


def cell_differences(title, master_cells, actual_cells):
    """Yields a reason for each cell whose value differs, row by row."""
    differing = [key for key, value in master_cells.items() if not same_value(value, actual_cells.get(key))]
    differing.extend(key for key in actual_cells if key not in master_cells)
    for key in sorted(differing):
        master, actual = master_cells.get(key), actual_cells.get(key)
        yield f"sheet {quoted(title)} cell {cell_name(key)}: {shown(master)} != {shown(actual)}"


def differences(master, actual):
    """Yields every difference: sheet names first, then the cells of the sheets both have."""
    yield from sheet_name_differences(master.sheet_names, actual.sheet_names)
    actual_sheets = {sheet.name: sheet for sheet in actual.sheets}
    for master_sheet in master.sheets:
        actual_sheet = actual_sheets.get(master_sheet.name)
        if actual_sheet is not None:
            yield from cell_differences(master_sheet.name, master_sheet.cells, actual_sheet.cells)


def report_text(master_path, actual_path, status, reasons, count):
    """The report: both files, the verdict, the first reasons kept and how many more there are."""
    lines = [f"{PROGRAM} report", f"master: {shown_path(master_path)}", f"actual: {shown_path(actual_path)}"]
    if status == EQUIVALENT:
        lines.append("equivalent")
    elif status == DIFFERENT:
        lines.append(f"different: {count} difference(s)")
    lines.extend(reasons)
    if count > len(reasons):
        lines.append(f"... and {count - len(reasons)} more")
    return "\n".join(lines) + "\n"


def write_report(path, text):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "w", encoding="utf-8") as report:
        report.write(text)


def compare(master_path, actual_path):
    """Returns the exit status, the first reasons for it (none when the workbooks are equivalent)
    and the number of reasons."""
    try:
        master = read_workbook(master_path)
        actual = read_workbook(actual_path)
    except UnreadableFile as error:
        return UNREADABLE, [str(error)], 1
    found = differences(master, actual)
    kept = list(itertools.islice(found, REPORTED_DIFFERENCES_LIMIT))
    count = len(kept) + sum(1 for _ in found)
    return (DIFFERENT if kept else EQUIVALENT), kept, count


def memory_reason():
    return f"it needs more than the {MEMORY_LIMIT >> 20} MB of memory a comparison may use"


def limit_memory():
    """Bounds the address space of this process."""
    soft, hard = resource.getrlimit(resource.RLIMIT_AS)
    limit = MEMORY_LIMIT if hard == resource.RLIM_INFINITY else min(MEMORY_LIMIT, hard)
    if soft == resource.RLIM_INFINITY or soft > limit:
        resource.setrlimit(resource.RLIMIT_AS, (limit, hard))


class UsageError(Exception):
    """A command line the script cannot run; the message is the one line to show."""


class OneLineArgumentParser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(f"{self.prog}: {one_line(message, 200)} (usage: {one_line(self.format_usage(), 200)})")


def parse_arguments(argv):
    parser = OneLineArgumentParser(
        prog=PROGRAM, description="Compare the sheet names and the cell values of two XLSX workbooks."
    )
    parser.add_argument("--self-check", action="store_true", help="only check that every dependency is installed")
    parser.add_argument("--serve", action="store_true", help="compare the pairs that standard input asks for")
    parser.add_argument("-o", dest="report", metavar="REPORT", help="write a report of the comparison to REPORT")
    parser.add_argument("master", nargs="?", help="the reference workbook")
    parser.add_argument("actual", nargs="?", help="the workbook to check against it")
    arguments = parser.parse_args(argv)
    if not (arguments.self_check or arguments.serve) and arguments.actual is None:
        parser.error("the master and the actual workbook are required")
    return arguments


def missing_dependencies():
    missing = []
    for module in DEPENDENCIES:
        try:
            importlib.import_module(module)
        except ImportError:
            missing.append(f"Python module {module}")
    return missing


def outcome(argv):
    """One comparison from its command-line arguments: the exit status, the line for standard error (None for
    none) and whether memory ran out."""
    try:
        arguments = parse_arguments(argv)
    except UsageError as error:
        return UNREADABLE, str(error), False
    out_of_memory = False
    try:
        status, reasons, count = compare(arguments.master, arguments.actual)
    except MemoryError:
        status, reasons, count, out_of_memory = UNREADABLE, [f"cannot compare: {memory_reason()}"], 1, True
    except Exception as error:  # never a traceback instead of a reason
        status, reasons, count = UNREADABLE, [f"cannot compare: {one_line(f'{type(error).__name__}: {error}')}"], 1
    if arguments.report:
        try:
            write_report(arguments.report, report_text(arguments.master, arguments.actual, status, reasons, count))
        except OSError as error:
            reason = one_line(error.strerror or error)
            return UNREADABLE, f"{PROGRAM}: cannot write report {shown_path(arguments.report)}: {reason}", out_of_memory
    return status, f"{PROGRAM}: {reasons[0]}" if reasons else None, out_of_memory


def main():
    try:
        arguments = parse_arguments(sys.argv[1:])
    except UsageError as error:
        print(error, file=sys.stderr)
        return UNREADABLE
    missing = missing_dependencies()
    if missing:
        print(f"{PROGRAM}: missing {', '.join(missing)} in {sys.executable}", file=sys.stderr)
        return UNREADABLE
    if arguments.self_check:
        return EQUIVALENT
    limit_memory()
    if arguments.serve:
        import script_serving  # beside this script

        return script_serving.serve(PROGRAM, outcome)
    status, line, _ = outcome(sys.argv[1:])
    if line is not None:
        print(line, file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
