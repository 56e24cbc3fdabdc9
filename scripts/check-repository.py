#!/usr/bin/python3
"""Fails when the repository tracks a file that does not belong in a source tree: a package, an
archive or compressed file, an executable or library, a build product, a database. Pictures are
allowed where the program keeps its artwork, and test fixtures under tests/fixtures/.

    check-repository.py SOURCE_DIR
"""
import os
import subprocess
import sys

# Folders whose binary files are the program's own: artwork, the desktop icon, the reports' logo,
# the tests' fixtures.
ALLOWED_FOLDERS = ("widgets/artwork/", "platform/desktop/", "reports/layouts/", "tests/fixtures/")
PICTURES = (".svg", ".png", ".jpg", ".jpeg", ".gif", ".ico", ".bmp")
# By name: what a build, a packager or a compressor leaves behind.
FORBIDDEN_SUFFIXES = (".deb", ".rpm", ".udeb", ".zip", ".tar", ".tgz", ".gz", ".bz2", ".xz", ".zst", ".7z",
                      ".rar", ".jar", ".o", ".obj", ".a", ".so", ".dll", ".exe", ".pyc", ".qm", ".fdb",
                      ".ctbdb", ".fbk", ".gdb", ".log")
FORBIDDEN_NAMES = ("CMakeCache.txt", "Makefile", "build.ninja", "CTestTestfile.cmake", "core")
# The top of the tree holds only these; anything else there is a stray (a download, an output).
TOP_LEVEL = ("CMakeLists.txt", "README.md", ".gitignore", "LICENSE", "COPYING")
# By content: the first bytes of executables and archives.
MAGIC = {b"\x7fELF": "an executable or library", b"!<arch>": "a package or static library",
         b"PK\x03\x04": "a zip archive", b"\x1f\x8b": "a compressed file", b"BZh": "a compressed file",
         b"\xfd7zXZ": "a compressed file", b"7z\xbc\xaf": "an archive", b"MZ": "a Windows executable"}


def tracked(source):
    out = subprocess.run(["git", "-C", source, "ls-files", "-s", "-z"], check=True, capture_output=True).stdout
    for entry in out.decode("utf-8", "surrogateescape").split("\0"):
        if entry:
            meta, path = entry.split("\t", 1)
            yield meta.split()[0], path


def problem(source, mode, path):
    name = os.path.basename(path)
    low = name.lower()
    allowed = path.startswith(ALLOWED_FOLDERS)
    if "/" not in path and name not in TOP_LEVEL:
        return "a stray file at the top of the tree"
    if name in FORBIDDEN_NAMES or path.startswith(("build/", "build-")):
        return "a build product"
    if low.endswith(FORBIDDEN_SUFFIXES) and not (allowed and path.startswith("tests/fixtures/")):
        return "a package, archive or build product"
    full = os.path.join(source, path)
    if not os.path.isfile(full):
        return None
    with open(full, "rb") as f:
        head = f.read(512)
    for magic, what in MAGIC.items():
        if head.startswith(magic):
            return what
    if mode == "100755" and not head.startswith(b"#!"):
        return "an executable without a script's first line"
    if b"\0" in head and not (allowed and (low.endswith(PICTURES) or path.startswith("tests/fixtures/"))):
        return "a binary file outside the artwork and the fixtures"
    if low.endswith(PICTURES) and not allowed:
        return "a picture outside the artwork folders"
    return None


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    failures = []
    n = 0
    for mode, path in tracked(argv[1]):
        n += 1
        why = problem(argv[1], mode, path)
        if why:
            failures.append(f"{path}: {why}")
    for f in failures:
        print("NOT A SOURCE FILE:", f)
    if failures:
        return 1
    print(f"{n} tracked files: all sources, artwork or fixtures")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
