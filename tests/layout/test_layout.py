#!/usr/bin/python3
"""The source tree's layering, read from the files themselves:

- no #include arrow from platform/ up to src/ or context/, and none from
  context/ to src/;
- no platform folder names or runs the program (its CMake files never refer
  to the target "sorbenta");
- the desktop toolkit is included only in the desktop port, the benchmarks'
  bare programs and the page scripts' real-engine probe;
- exactly one file outside tests and benchmarks registers a page message
  handler with WebKit.

Usage: test_layout.py <source root>"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
SOURCE = (".h", ".cpp")
TOOLKIT = re.compile(r"^(gtk|gdk|webkit2|webkit|jsc|libsoup)/")


def files_under(root, folder, endings):
    for directory, _, names in os.walk(os.path.join(root, folder)):
        for name in names:
            if name.endswith(endings):
                yield os.path.join(directory, name)


def includes(path):
    with open(path, encoding="utf-8") as source:
        return INCLUDE.findall(source.read())


def main(root):
    problems = []
    for folder, forbidden in (("platform", ("src/", "context/")), ("context", ("src/",))):
        for path in files_under(root, folder, SOURCE):
            for included in includes(path):
                if included.startswith(forbidden):
                    problems.append(f"{os.path.relpath(path, root)} includes {included}")

    for path in files_under(root, "platform", ("CMakeLists.txt",)):
        with open(path, encoding="utf-8") as cmake:
            text = re.sub(r"#.*", "", cmake.read())
        if "TARGET_FILE:sorbenta>" in text or re.search(r"\bsorbenta\b[^_]", text):
            problems.append(f"{os.path.relpath(path, root)} names the program")

    toolkit_homes = (os.path.join("platform", "shell", "desktop"), os.path.join("bench", "startup"),
                     os.path.join("bench", "bridge"), os.path.join("context", "bridge_scripts", "tests"))
    for folder in ("platform", "context", "src", "tools", "bench", "tests"):
        for path in files_under(root, folder, SOURCE):
            relative = os.path.relpath(path, root)
            if relative.startswith(toolkit_homes):
                continue
            toolkit = [included for included in includes(path) if TOOLKIT.match(included)]
            if toolkit:
                problems.append(f"{relative} includes the toolkit: {toolkit}")

    registering = []
    for folder in ("platform", "context", "src"):
        for path in files_under(root, folder, SOURCE):
            relative = os.path.relpath(path, root)
            if f"{os.sep}tests{os.sep}" in relative:
                continue
            with open(path, encoding="utf-8") as source:
                if "register_script_message_handler" in source.read():
                    registering.append(relative)
    if len(registering) != 1:
        problems.append(f"page message handlers are registered in {registering}, not in exactly one file")

    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    if not problems:
        print("PASS")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    sys.exit(main(sys.argv[1]))
