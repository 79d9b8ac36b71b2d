#!/usr/bin/env python3
"""Checks that the folders under src/ only look down.

Reads every #include "folder/File.h" line under src/ and every emblo_library() link
list in src/**/CMakeLists.txt, and fails when
  - a folder includes a folder that is not below it (an upward or sideways edge),
  - a library links a folder of ours that it does not include, or includes one that
    it does not link,
  - a link is PUBLIC though the folder's headers do not include the other folder, or
    PRIVATE though they do.
Usage: scripts/check_layers.py [repository]   (default: this script's repository)
"""
import pathlib
import re
import sys

# Each folder's level: a folder may include only folders of a lower level.
LEVELS = {
    "platform": 0,
    "resources": 0,
    "platform/widgets": 1,
    "shared": 1,
    "icons": 2,
    "library": 3,
    "editor": 4,
    "libwindow": 4,
    "cli": 4,
    "app": 5,
}
TARGETS = {
    "platform": "platform",
    "platform_widgets": "platform/widgets",
    "shared": "shared",
    "icons": "icons",
    "library": "library",
    "resources": "resources",
    "editor": "editor",
    "libwindow": "libwindow",
    "emblo_cli": "cli",
    "app": "app",
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LIBRARY = re.compile(r"emblo_library\(\s*(\S+)\s+\$\{CMAKE_CURRENT_SOURCE_DIR\}(\S*)([^)]*)\)")


def folder_of(header, including_file, src):
    """The src/ folder a quoted include names, or None for a header outside src/."""
    path = (including_file.parent / header).resolve()
    if not path.exists():
        path = (src / header).resolve()
    try:
        relative = path.relative_to(src)
    except ValueError:
        return None
    return str(relative.parent)


def scan_includes(src, root):
    """Upward edges, and {folder: {included folder: whether a header of the folder's
    library includes it (None when only main.cpp, the executable, does)}}."""
    faults = []
    edges = {folder: {} for folder in LEVELS}
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        folder = str(file.parent.relative_to(src))
        if folder not in LEVELS:
            faults.append(f"{file.relative_to(root)}: folder {folder} has no level here")
            continue
        for header in INCLUDE.findall(file.read_text(encoding="utf-8")):
            other = folder_of(header, file, src)
            if other is None or other == folder:
                continue
            if other not in LEVELS or LEVELS[other] >= LEVELS[folder]:
                faults.append(f"{file.relative_to(root)}: {folder} includes {header}, which is not below it")
                continue
            if file.name == "main.cpp":
                edges[folder].setdefault(other, None)
            else:
                edges[folder][other] = bool(edges[folder].get(other)) or file.suffix == ".h"
    return faults, edges


def scan_links(src, root):
    """Faults in naming, and {folder: {linked folder: "PUBLIC" or "PRIVATE"}} of every
    emblo_library()."""
    faults = []
    links = {}
    for cmake in sorted(src.rglob("CMakeLists.txt")):
        for name, sub, args in LIBRARY.findall(cmake.read_text(encoding="utf-8")):
            folder = str((cmake.parent / sub.lstrip("/")).relative_to(src))
            if TARGETS.get(name) != folder:
                faults.append(f"{cmake.relative_to(root)}: library {name} of {folder} is not known here")
                continue
            scope = "PUBLIC"
            links[folder] = {}
            for word in args.split():
                if word in ("PUBLIC", "PRIVATE", "INTERFACE"):
                    scope = word
                elif word in TARGETS:
                    links[folder][TARGETS[word]] = scope
    return faults, links


def check_links(edges, links):
    faults = []
    for folder, linked in sorted(links.items()):
        for other, scope in sorted(linked.items()):
            if LEVELS[other] >= LEVELS[folder]:
                faults.append(f"{folder} links {other}, which is not below it")
            elif edges[folder].get(other) is None:
                faults.append(f"{folder} links {other} but its library includes nothing of it")
            elif (scope == "PUBLIC") != edges[folder][other]:
                want = "PUBLIC" if edges[folder][other] else "PRIVATE"
                faults.append(f"{folder} links {other} {scope}, but its headers say {want}")
        for other, from_header in sorted(edges[folder].items()):
            if from_header is not None and other not in linked:
                faults.append(f"{folder} includes {other} but does not link it")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    src = root / "src"
    include_faults, edges = scan_includes(src, root)
    link_faults, links = scan_links(src, root)
    faults = include_faults + link_faults + check_links(edges, links)
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(f"check_layers: {len(faults)} fault(s)")
    count = sum(len(others) for others in edges.values())
    print(f"check_layers: {len(links)} libraries, {count} edges between folders, every one looks down")


if __name__ == "__main__":
    main()
