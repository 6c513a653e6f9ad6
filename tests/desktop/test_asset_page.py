#!/usr/bin/python3
"""A window of the desktop backend on app://localhost/index.html shows the
embedded start page: the page, its script and its style sheet come from the
asset map, the heading is in the DOM, a screenshot shows the page, and a
submit of the greet form calls "greet" with the name and leaves "greet-msg"
empty when the call is refused.

Set SORBENTA_SCREENSHOT to a file name to keep the screenshot."""

import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import Failure, check, main, wait_for  # noqa: E402

TITLE = "Sorbenta start page"


def read_report(path):
    if not os.path.exists(path):
        return {}
    with open(path) as report:
        entries = [json.loads(line) for line in report if line.strip()]
    return {entry["step"]: entry for entry in entries}


def colours_in(image):
    text = subprocess.run(["convert", image, "-format", "%k", "info:"], capture_output=True, text=True).stdout
    return int(text.strip() or 0)


def test(session):
    report_path = os.path.join(session.root, "report.jsonl")
    probe = session.launch(report_path)

    def submitted():
        if probe.poll() is not None:
            raise Failure(f"the probe ended with {probe.returncode}: {session.stderr_of(probe)}")
        return read_report(report_path).get("submitted")

    wait_for(submitted, "the page to load and the form to be submitted")
    report = read_report(report_path)
    loaded = report["loaded"]

    check(loaded["url"] == "app://localhost/index.html", f"page URL {loaded['url']}")
    check(loaded["heading"] == "Welcome to the Sorbenta Desktop shell", f"heading {loaded['heading']!r}")
    check(loaded["title"] == "Sorbenta Desktop shell", f"title {loaded['title']!r}")
    check(loaded["placeholder"] == "Enter a name...", f"placeholder {loaded['placeholder']!r}")
    check(loaded["outsideLinks"] == 3, f"{loaded['outsideLinks']} links open a new window")
    # 6em at 16px: the style sheet was served and applied.
    check(loaded["logoHeight"] == "96px", f"logo height {loaded['logoHeight']}")
    fetches = {entry["path"]: entry for entry in loaded["fetches"]}
    style = fetches["/assets/index-B-JtoQk5.css"]
    check(style.get("status") == 200 and style.get("type", "").startswith("text/css"), f"style sheet: {style}")
    fallback = fetches["/no-such-page"]
    check(fallback.get("status") == 200 and fallback.get("type", "").startswith("text/html"),
          f"unknown page falls back to the start page: {fallback}")
    parent = fetches["/assets%2F%2E%2E%2Fsecret"]
    check(parent.get("status") == 404, f"an encoded parent step is refused: {parent}")

    after = report["submitted"]
    check(after["calls"] == [{"command": "greet", "args": {"name": "Ada"}}], f"bridge calls {after['calls']}")
    check(after["message"] == "", f"greet-msg holds {after['message']!r}")
    check(after["url"] == "app://localhost/index.html", f"the submit navigated to {after['url']}")

    window = wait_for(lambda: session.find_window(TITLE), "the window to appear")
    wait_for(lambda: session.is_viewable(window), "the window to be shown")
    shot = os.path.join(session.root, "start-page.png")

    colours = [0]

    def rendered():
        # A rendered page has text, logos and anti-aliasing: many colours,
        # where an empty or failed view has a handful. The page is painted a
        # moment after it has loaded, so the screenshot is taken again until
        # it shows the page.
        subprocess.run(["import", "-display", session.env["DISPLAY"], "-window", "root", shot], check=True,
                       env=session.env, capture_output=True)
        colours[0] = colours_in(shot)
        return colours[0] > 50

    try:
        wait_for(rendered, "a screenshot that shows the page")
    except Failure as failure:
        raise Failure(f"{failure}: the last one has only {colours[0]} colours") from None
    finally:
        keep = os.environ.get("SORBENTA_SCREENSHOT")
        if keep and os.path.exists(shot):
            shutil.copyfile(shot, keep)


if __name__ == "__main__":
    sys.exit(main(test, sys.argv[1]))
