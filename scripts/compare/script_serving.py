"""The serving mode of the comparison scripts: one process compares pair after pair.

mxdiff starts a script once per worker with --serve and keeps it running, so the interpreter starts and the
libraries import once. Each request is one line of JSON on standard input:

    {"master": "Masters/PDF/Q1.pdf", "actual": "../webcontent/bi/v5DebugPDF/Q1.pdf", "options": []}

"options" are the script's options of a one-shot run; bytes of a path that are not UTF-8 are written as \\udcXX
escapes (U+DC80 to U+DCFF, as os.fsdecode reads such bytes). Each answer is one line of JSON on standard output:

    {"status": 1, "reason": "diffPdfFiles: page 2 text differs at line 4", "seconds": 0.041}

"status" is what a one-shot run exits with (0 equivalent, 1 different, 2 cannot compare), "reason" the line it
writes on standard error ("" for none), "seconds" the time the pair took. Whatever else the script or a library
prints goes to standard error, never between the answers. The loop ends when standard input ends.
"""

import json
import os
import sys
import time

UNREADABLE = 2


def read_request(line):
    """The one-shot argument list of a request line: its options, then master and actual."""
    request = json.loads(line)
    if not isinstance(request, dict):
        raise ValueError("not an object")
    arguments = [*request.get("options", []), request["master"], request["actual"]]
    if not all(isinstance(argument, str) for argument in arguments):
        raise ValueError("not strings")
    return arguments


def serve(program, compare_one):
    """Answers requests until standard input ends. compare_one(arguments) runs one pair from its one-shot
    arguments and returns (status, line for standard error or None, last): last when the process must not
    serve another pair (it ran out of memory, so what it holds cannot be trusted); it ends after answering."""
    answers = os.fdopen(os.dup(sys.stdout.fileno()), "w", encoding="utf-8")
    os.dup2(sys.stderr.fileno(), sys.stdout.fileno())
    for line in sys.stdin.buffer:
        start = time.monotonic()
        try:
            arguments = read_request(line)
        except (ValueError, KeyError, TypeError):
            status, reason, last = UNREADABLE, f"{program}: the request is not a JSON object naming master and actual", False
        else:
            status, reason, last = compare_one(arguments)
        # As a one-shot run writes it on standard error: a character UTF-8 cannot encode as a \\uXXXX text.
        shown = (reason or "").encode("utf-8", "backslashreplace").decode("utf-8")
        answer = {"status": status, "reason": shown, "seconds": round(time.monotonic() - start, 6)}
        answers.write(json.dumps(answer, ensure_ascii=False) + "\n")
        answers.flush()
        if last:
            break
    return 0
