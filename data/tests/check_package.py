#!/usr/bin/python3
"""Checks of what the desktop reads from the package and of the Debian package.

  check_package.py files DESKTOP_ENTRY METAINFO
      desktop-file-validate and appstreamcli validate (strict, pedantic) find
      nothing to say about either file.

  check_package.py deb PACKAGE VERSION MAINTAINER PORT_FOLDER
      the package's control fields (name, version, maintainer, dependencies
      computed from the libraries plus those no library names), its files
      (all owned by root, all under /usr, the program, the port in its
      private folder, the desktop's files, the package documents), the same
      validators on its unpacked files, and lintian with no errors."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

ENTRY = "org.morvane.sorbenta.desktop"
METAINFO = "org.morvane.sorbenta.metainfo.xml"
ICON = "org.morvane.sorbenta.png"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def validate(desktop_entry, metainfo):
    code, output = run("desktop-file-validate", desktop_entry)
    check(code == 0 and not output.strip(), f"desktop-file-validate {desktop_entry}:\n{output}")
    code, output = run("appstreamcli", "validate", "--no-net", "--strict", "--pedantic", "--explain", metainfo)
    issues = [line for line in output.splitlines() if re.match(r"^[EWIP]: ", line)]
    check(code == 0 and not issues, f"appstreamcli validate {metainfo}:\n{output}")


def check_files(desktop_entry, metainfo):
    validate(desktop_entry, metainfo)


def control_fields(package):
    code, output = run("dpkg-deb", "--field", package)
    check(code == 0, f"dpkg-deb --field {package}:\n{output}")
    fields, name = {}, None
    for line in output.splitlines():
        if line.startswith(" ") and name:
            fields[name] += "\n" + line
        else:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return fields


def check_deb(package, version, maintainer, port_folder):
    check(os.path.exists(package), f"{package} does not exist")
    fields = control_fields(package)
    check(fields.get("Package") == "sorbenta", f"Package: {fields.get('Package')}")
    check(fields.get("Version") == version, f"Version: {fields.get('Version')}")
    check(fields.get("Maintainer") == maintainer, f"Maintainer: {fields.get('Maintainer')}")
    depends = [alternative.split()[0] for dependency in fields.get("Depends", "").split(",")
               for alternative in dependency.split("|") if alternative.strip()]
    for needed in ("glib-networking", "libwebkit2gtk-4.1-0", "libgtk-3-0", "libc6"):
        check(needed in depends, f"Depends lacks {needed}: {fields.get('Depends')}")

    code, listing = run("dpkg-deb", "--contents", package)
    check(code == 0, f"dpkg-deb --contents:\n{listing}")
    paths = set()
    for line in listing.splitlines():
        mode, owner, _, _, _, path = line.split(None, 5)
        path = path.split(" -> ")[0].lstrip(".")
        check(owner == "root/root", f"{path} is owned by {owner}")
        check(path == "/" or path.startswith("/usr/"), f"{path} is outside /usr")
        if not mode.startswith("d"):
            paths.add(path)
    expected = {
        "/usr/bin/sorbenta",
        f"/usr/{port_folder}/libsorbenta_desktop_port.so",
        f"/usr/share/applications/{ENTRY}",
        f"/usr/share/metainfo/{METAINFO}",
        f"/usr/share/icons/hicolor/32x32/apps/{ICON}",
        f"/usr/share/icons/hicolor/128x128/apps/{ICON}",
        f"/usr/share/icons/hicolor/256x256/apps/{ICON}",
        "/usr/share/man/man1/sorbenta.1.gz",
        "/usr/share/doc/sorbenta/copyright",
        "/usr/share/doc/sorbenta/changelog.gz",
    }
    check(paths == expected, f"files missing: {sorted(expected - paths)}; unexpected: {sorted(paths - expected)}")

    root = tempfile.mkdtemp(prefix="sorbenta-deb-")
    try:
        code, output = run("dpkg-deb", "--extract", package, root)
        check(code == 0, f"dpkg-deb --extract:\n{output}")
        validate(os.path.join(root, "usr/share/applications", ENTRY), os.path.join(root, "usr/share/metainfo", METAINFO))
        code, output = run("appstreamcli", "validate-tree", "--no-net", "--strict", "--explain", root)
        check(code == 0, f"appstreamcli validate-tree:\n{output}")
    finally:
        shutil.rmtree(root, ignore_errors=True)

    command = ["lintian", "--fail-on", "error", "--display-info"]
    if os.geteuid() == 0:
        command.append("--allow-root")
    code, output = run(*command, package)
    print(output, end="")
    check(code == 0, "lintian reports errors (above)")


def main(mode, *arguments):
    try:
        {"files": check_files, "deb": check_deb}[mode](*arguments)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
