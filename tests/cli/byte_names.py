#!/usr/bin/python3
"""emblo-lib on names that are not UTF-8 and on paths longer than PATH_MAX.

Names are handed over as bytes and read back as bytes, as a shell or find hands them;
os.fsencode is the independent judge of what a JSON string names.

Usage: byte_names.py EMBLO-LIB ICON.ico
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = b""
ICON = b""
LATIN1 = b"caf\xe9.ico"


def run(*arguments, stdin=b""):
    return subprocess.run([TOOL, *arguments], input=stdin, capture_output=True, timeout=60)


class NamesThatAreNotText(unittest.TestCase):
    def setUp(self):
        self.folder = os.fsencode(tempfile.mkdtemp())
        self.icon = os.path.join(self.folder, LATIN1)
        shutil.copyfile(ICON, self.icon)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def listed_files(self, result):
        self.assertEqual(result.returncode, 0, result.stderr)
        return [os.fsencode(json.loads(line)["file"]) for line in result.stdout.splitlines()]

    def test_list_shows_the_bytes_readably(self):
        result = run(b"list", self.icon)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith(os.path.join(self.folder, b"caf\\xE9.ico: ico, 1 icon\n")),
                        result.stdout)

    def test_json_escapes_give_the_bytes_back(self):
        result = run(b"list", b"--jsonl", self.icon)
        self.assertIn(b"caf\\udce9.ico", result.stdout)
        self.assertEqual(self.listed_files(result), [self.icon])
        whole = run(b"list", b"--json", self.icon)
        self.assertEqual(os.fsencode(json.loads(whole.stdout)[0]["file"]), self.icon)

    def test_a_missing_name_is_reported_with_its_bytes(self):
        result = run(b"list", os.path.join(self.folder, b"gone\xe9.ico"))
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"gone\\xE9.ico: there is no such file.", result.stderr)

    def test_lists_and_walks_keep_the_bytes(self):
        for separator, options in ((b"\n", []), (b"\0", [b"-0"])):
            with self.subTest(separator=separator):
                result = run(b"list", b"--jsonl", b"--files-from", b"-", *options, stdin=self.icon + separator)
                self.assertEqual(self.listed_files(result), [self.icon])
        inner = os.path.join(self.folder, b"d\xff")
        os.mkdir(inner)
        os.rename(self.icon, os.path.join(inner, LATIN1))
        result = run(b"list", b"--jsonl", b"-r", self.folder)
        self.assertEqual(self.listed_files(result), [os.path.join(inner, LATIN1)])
        result = run(b"list", b"--jsonl", b"-r", inner)
        self.assertEqual(self.listed_files(result), [os.path.join(inner, LATIN1)])

    def test_extract_into_a_folder_whose_name_is_not_text(self):
        output = os.path.join(self.folder, b"out\xff")
        result = run(b"extract", b"-o", output, self.icon)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), [LATIN1, b"out\xff"])
        written = os.listdir(output)
        self.assertEqual(len(written), 1)
        with open(os.path.join(output, written[0]), "rb") as extracted, open(ICON, "rb") as original:
            self.assertEqual(extracted.read(), original.read())

    def test_thumbnail_reads_and_writes_such_names(self):
        target = os.path.join(self.folder, b"thumb\xe9.png")
        result = run(b"thumbnail", self.icon, target)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(target, "rb") as png:
            self.assertEqual(png.read(8), b"\x89PNG\r\n\x1a\n")


class PathsLongerThanPathMax(unittest.TestCase):
    """A folder 25 levels of 200 bytes deep: 5 000 bytes, over Linux's 4 096."""

    def setUp(self):
        self.top = os.fsencode(tempfile.mkdtemp())
        self.deep = self.top
        folder = os.open(self.top, os.O_RDONLY | os.O_DIRECTORY)
        for _ in range(25):
            os.mkdir(b"d" * 200, dir_fd=folder)
            inner = os.open(b"d" * 200, os.O_RDONLY | os.O_DIRECTORY, dir_fd=folder)
            os.close(folder)
            folder = inner
            self.deep = os.path.join(self.deep, b"d" * 200)
        self.folder = folder
        with open(ICON, "rb") as original:
            self.bytes = original.read()
        descriptor = os.open(LATIN1, os.O_WRONLY | os.O_CREAT, dir_fd=folder)
        os.write(descriptor, self.bytes)
        os.close(descriptor)
        self.assertGreater(len(self.deep), os.pathconf("/", "PC_PATH_MAX"))

    def tearDown(self):
        os.close(self.folder)
        shutil.rmtree(self.top)

    def read_deep(self, name):
        descriptor = os.open(name, os.O_RDONLY, dir_fd=self.folder)
        try:
            return os.read(descriptor, 1 << 20)
        finally:
            os.close(descriptor)

    def test_listed(self):
        result = run(b"list", b"--jsonl", os.path.join(self.deep, LATIN1))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.fsencode(json.loads(result.stdout)["file"]), os.path.join(self.deep, LATIN1))

    def test_a_missing_file_there_is_missing(self):
        result = run(b"list", os.path.join(self.deep, b"gone.ico"))
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"there is no such file", result.stderr)

    def test_outputs_are_written_there(self):
        result = run(b"thumbnail", os.path.join(self.deep, LATIN1), os.path.join(self.deep, b"t.png"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read_deep(b"t.png")[:8], b"\x89PNG\r\n\x1a\n")
        result = run(b"extract", b"-o", os.path.join(self.deep, b"out"), os.path.join(self.deep, LATIN1))
        self.assertEqual(result.returncode, 0, result.stderr)
        out = os.open(b"out", os.O_RDONLY | os.O_DIRECTORY, dir_fd=self.folder)
        try:
            self.assertEqual(os.listdir(out), ["caf_.ico"])
        finally:
            os.close(out)
        self.assertEqual(self.read_deep(b"out/caf_.ico"), self.bytes)


if __name__ == "__main__":
    TOOL = os.fsencode(sys.argv[1])
    ICON = os.fsencode(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=1)
