#!/usr/bin/env python3
"""Writes a suite of small HTML reports laid out as mxdiff reads them.

Each report is a page of about --size bytes whose master and actual output
differ only in content the HTML engine removes (generator metadata, script,
ids, ctx attributes, chart names, event handlers), as a report server writes
them run after run:

  OUT/run/                                the run folder (mxdiff -C OUT/run)
  OUT/suite/areaNN/RNNNNN.spec            the tests (../suite from run)
  OUT/suite/areaNN/Masters/RNNNNN.html    their masters (RNNNNN_pK.html for
                                          the further pages of --pages)
  OUT/webcontent/bi/v5DebugHTML/RNNNNN.html  the actual outputs

Usage: make_suite.py --reports 2000 --size 5000 [--areas 20] [--pages 1] --out DIR
"""
import argparse
import os
import random

REGIONS = ["North", "South", "East", "West", "Central", "Nord", "Süd", "Île-de-France", "Zürich", "東京"]


class Volatile:
    """The values a server makes up anew on every run."""

    def __init__(self, seed):
        self.random = random.Random(seed)

    def hex(self):
        return "%08x" % self.random.getrandbits(32)

    def number(self):
        return str(self.random.randint(1000, 9999))

    def ctx(self):
        return "%d:%d" % (self.random.randint(1, 99), self.random.randint(1, 9))


def page(report, size, rows, stable, volatile):
    """One report page of `rows` table rows, or of as many as make `size`
    bytes when `rows` is None, and that number; `stable` draws its figures."""
    token = volatile.hex()
    head = [
        "<!DOCTYPE html>",
        "<html>",
        "<head>",
        '<meta http-equiv="X-UA-Compatible" content="IE=edge">',
        '<meta name="GeneratorID" content="rs-build 11.4.7 run %s">' % volatile.number(),
        "<title>%s</title>" % report,
        '<script type="text/javascript">',
        'var session = "%s";' % token,
        'function drill(region, token) { window.location = "?drill=" + region + "&s=" + token; }',
        "</script>",
        "</head>",
        "<body>",
        '<h1 id="rt%s">%s</h1>' % (volatile.number(), report),
        '<img name="chart_%s" src="%s_chart1.png" alt="Chart">' % (volatile.number(), report),
        '<table ctx="%s" id="lst%s">' % (volatile.ctx(), volatile.number()),
        '<tr><th id="hdr%s">Region</th><th id="hdr%s">Q1</th><th id="hdr%s">Q2</th></tr>'
        % (volatile.number(), volatile.number(), volatile.number()),
    ]
    tail = ["</table>", "</body>", "</html>", ""]
    lines = list(head)
    row = 0
    while row < rows if rows is not None else len("\r\n".join(lines + tail).encode("utf-8")) < size:
        region = REGIONS[row % len(REGIONS)]
        lines.append(
            "<tr><td onclick=\"drill('%s', '%s')\" ctx=\"%s\">%s</td><td>%s</td><td>%s</td></tr>"
            % (region, token, volatile.ctx(), region, "{:,}".format(stable.randint(1000, 999999)),
               "{:,}".format(stable.randint(1000, 999999))))
        row += 1
    return "\r\n".join(lines + tail), row


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reports", type=int, default=2000)
    parser.add_argument("--size", type=int, default=5000, help="bytes per page, about")
    parser.add_argument("--areas", type=int, default=20, help="folders the tests are spread over")
    parser.add_argument("--pages", type=int, default=1, help="masters per report")
    parser.add_argument("--out", required=True)
    arguments = parser.parse_args()

    outputs = os.path.join(arguments.out, "webcontent", "bi", "v5DebugHTML")
    os.makedirs(os.path.join(arguments.out, "run"), exist_ok=True)
    os.makedirs(outputs, exist_ok=True)
    for number in range(arguments.reports):
        report = "R%06d" % number
        area = os.path.join(arguments.out, "suite", "area%02d" % (number % arguments.areas))
        os.makedirs(os.path.join(area, "Masters"), exist_ok=True)
        with open(os.path.join(area, report + ".spec"), "w") as spec:
            spec.write("report %s\n" % report)
        for page_number in range(1, arguments.pages + 1):
            name = report + ("" if page_number == 1 else "_p%d" % page_number)
            seed = number * arguments.pages + page_number - 1
            # The actual output has the master's rows and figures, with other volatile values.
            master, rows = page(report, arguments.size, None, random.Random(seed), Volatile(seed * 2))
            actual, _ = page(report, arguments.size, rows, random.Random(seed), Volatile(seed * 2 + 1))
            for folder, text in ((os.path.join(area, "Masters"), master), (outputs, actual)):
                with open(os.path.join(folder, name + ".html"), "wb") as out:
                    out.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
