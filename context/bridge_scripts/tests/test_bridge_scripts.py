#!/usr/bin/python3
"""The five page-side bridge scripts in a real WebKitGTK web view: the probe
injects them as the shell does, answers the wire with a stand-in, and reports
what the page-side checks found in a document with the whole bridge and in
one where the core script did not run. Every check must hold."""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "platform", "shell", "desktop", "tests"))
from harness import Failure, check, main  # noqa: E402

DOCUMENTS = ("bridged", "without-core")


def test(session):
    report_path = os.path.join(session.root, "report.jsonl")
    code, stderr = session.run(report_path)
    check(code == 0, f"the probe ended with {code}: {stderr}")
    check(os.path.exists(report_path), f"the probe wrote no report: {stderr}")
    with open(report_path) as report:
        documents = {entry["document"]: entry["checks"] for entry in map(json.loads, filter(str.strip, report))}
    check(sorted(documents) == sorted(DOCUMENTS), f"documents reported: {sorted(documents)}")
    failed = [f"{document}: {name}: {seen}" for document, checks in documents.items()
              for name, seen in checks.items() if seen is not True]
    if failed:
        raise Failure("page checks failed:\n  " + "\n  ".join(failed))
    check(len(documents["bridged"]) >= 30, f"only {len(documents['bridged'])} checks ran in the bridged document")
    check(len(documents["without-core"]) == 3, f"checks of the document without the core script: {documents['without-core']}")


if __name__ == "__main__":
    sys.exit(main(test, sys.argv[1]))
