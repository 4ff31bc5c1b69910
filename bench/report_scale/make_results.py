#!/usr/bin/env python3
"""Writes the JSON results of a synthetic run of RESULTS masters split into SHARDS
shards, as `mxdiff verify --shard K/N --json` writes them: one HTML master per
test, one in a hundred failing after normalization with one of twenty
differences (so that the report groups them), the rest passing."""
import argparse
import json
import os

KINDS = ["pass", "fail", "fail-normalized", "not-equivalent", "missing-master", "missing-actual",
         "error", "engine-error", "new", "no-masters", "not-run"]


def failure(test, index):
    variant = index % 20
    same = {"op": "same", "master": "Q2</td><td>", "actual": "Q2</td><td>", "master_line": None,
            "actual_line": None, "count": None}
    changed = {"op": "changed", "master": "773,150", "actual": "773,%03d" % (500 + variant),
               "master_line": None, "actual_line": None, "count": None}
    return {
        "position": 203,
        "first_difference": {"master": {"line": 12, "column": 24}, "actual": {"line": 12, "column": 24}},
        "diff": {"compared": "normalized", "unit": "tokens", "differences": 1, "rows": [same, changed],
                 "omitted": None, "key": "%016x" % (0xa0653cafa97f0000 + variant)},
    }


def result(index, failing):
    test = "../suite/t%07d/Report.spec" % index
    entry = {"test": test, "format": "html", "kind": "fail-normalized" if failing else "pass",
             "master": "../suite/t%07d/Masters/Report.html" % index,
             "actual": "../webcontent/bi/v5DebugHTML/t%07d/Report.html" % index,
             "reason": None, "detail": None, "position": None, "test_index": index,
             "first_difference": None, "diff": None, "rules": None, "figures": None}
    if failing:
        entry.update(failure(test, index))
    return entry


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--results", type=int, required=True)
    parser.add_argument("--shards", type=int, default=100)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for shard in range(1, args.shards + 1):
        indexes = range(shard - 1, args.results, args.shards)
        counts = dict.fromkeys(KINDS, 0)
        path = os.path.join(args.out, "shard-%03d.json" % shard)
        with open(path, "w") as out:
            # Written a result at a time, so that a million results need no memory here.
            out.write('{"format": "mxdiff-results", "version": 1, "results": [')
            for n, index in enumerate(indexes):
                entry = result(index, index % 100 == 99)
                counts[entry["kind"]] += 1
                out.write(("," if n else "") + json.dumps(entry))
            run = {"command_line": ["mxdiff", "verify", "--shard", "%d/%d" % (shard, args.shards), "../suite"],
                   "suite_roots": ["../suite"], "start_time": "2026-12-13T00:00:00Z",
                   "duration_seconds": 1.0, "shard": "%d/%d" % (shard, args.shards),
                   "started_in": "/srv/qa/run", "folder": "/srv/qa/run",
                   "accept_command": ["mxdiff", "verify", "-C", "/srv/qa/run", "../suite", "--accept"],
                   "rule_matches": [], "normalization_warnings": [], "unread_masters": [],
                   "masters_of_formats_left_out": 0, "other_files_in_masters_folders": 0,
                   "counts": {"by_kind": counts, "by_format": {"html": counts}}}
            out.write('], "run": %s}\n' % json.dumps(run))


if __name__ == "__main__":
    main()
