#!/usr/bin/python3
"""The source tree's layering, read from the files themselves:

- no #include arrow from platform/ up to src/ or context/, and none from
  context/ to src/;
- inside platform/shell, every file lies in one of the shell's rooms, and a
  room includes only itself and the rooms below it (SHELL_ROOMS, lowest
  first), and no two of its units with a source (a source with its header)
  reach each other through their includes (a header of records alone may
  include the header whose source uses it);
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

# The rooms of platform/shell, lowest first: runtime services, the shared
# types, the web profile's folders, the port and backend declarations, the
# core records, the page bridge's protocol, the pages' resource records, the
# running application, windows, facilities, the application's tray, the
# pages' side, the page commands, the start-up; then the recording test port,
# the desktop port, the program's backend that loads it, and the tests of
# the whole shell.
SHELL = "platform/shell/"
SHELL_ROOMS = ("runtime", "types", "web_profile", "port", "core", "bridge", "resources", "app", "windows",
               "facilities", "tray", "pages", "commands", "startup", "test_port", "desktop", "loader", "tests")


def files_under(root, folder, endings):
    for directory, _, names in os.walk(os.path.join(root, folder)):
        for name in names:
            if name.endswith(endings):
                yield os.path.join(directory, name)


def includes(path):
    with open(path, encoding="utf-8") as source:
        return INCLUDE.findall(source.read())


def shell_room_problems(root):
    problems = []
    rank = {room: index for index, room in enumerate(SHELL_ROOMS)}
    for path in files_under(root, SHELL, SOURCE):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        room = relative[len(SHELL):].split("/")[0]
        if room not in rank:
            problems.append(f"{relative} lies in no room of the shell")
            continue
        for included in includes(path):
            if not included.startswith(SHELL):
                continue
            target = included[len(SHELL):].split("/")[0]
            if target not in rank:
                problems.append(f"{relative} includes {included}, which lies in no room of the shell")
            elif rank[target] > rank[room]:
                problems.append(f"{relative} (room {room}) includes {included} from the higher room {target}")
    return problems + shell_circles(root)


def unit_of(relative):
    return os.path.splitext(relative)[0]


def shell_circles(root):
    """The circles among the shell's units outside its tests: a unit is a
    header with the source of the same name, and it reaches whatever either
    of them includes. A circle counts where two units of it have a source."""
    reaches, sourced = {}, set()
    for path in files_under(root, SHELL, SOURCE):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        if "/tests/" in relative or "/fuzz/" in relative:
            continue
        unit = unit_of(relative)
        if relative.endswith(".cpp"):
            sourced.add(unit)
        targets = reaches.setdefault(unit, set())
        for included in includes(path):
            if included.startswith(SHELL) and unit_of(included) != unit:
                targets.add(unit_of(included))
    problems = []
    done = set()
    for start in sorted(reaches):
        trail, on_trail = [], set()

        def visit(unit):
            if unit in on_trail:
                circle = trail[trail.index(unit):] + [unit]
                if len(sourced.intersection(circle)) >= 2:
                    problems.append(
                        "the shell's units include each other in a circle: " + " -> ".join(circle))
                return
            if unit in done or unit not in reaches:
                return
            trail.append(unit)
            on_trail.add(unit)
            for target in sorted(reaches[unit]):
                visit(target)
            trail.pop()
            on_trail.discard(unit)
            done.add(unit)

        visit(start)
    return problems


def main(root):
    problems = shell_room_problems(root)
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
