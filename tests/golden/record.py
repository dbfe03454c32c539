#!/usr/bin/env python3
"""Runs a program on every golden case and stores what the run leaves, for review before commit.

    tests/golden/record.py build/release64/veldrim64

For each case folder under tests/golden (one holding input.txt) the program runs in a fresh
temporary folder holding the case's data file, with its answers as standard input. Stored in
the case's expected/: exit_status, stdout, stderr and files/, one file per file that the run
wrote. A file name byte outside printable ASCII, and the % sign itself, is stored as %XX (two
upper-case hex digits), so that names made of Windows-1253 bytes stay plain ASCII in git.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def escape(name):
    out = []
    for b in name:
        out.append(chr(b) if 0x20 < b < 0x7F and b != 0x25 else "%%%02X" % b)
    return "".join(out)


def case_inputs(case_dir):
    """input.txt: the data file (relative to the repository) and the answers file."""
    with open(os.path.join(case_dir, "input.txt")) as f:
        data, answers = f.read().split()
    return os.path.join(ROOT, data), os.path.join(ROOT, answers)


def record(program, case_dir):
    data, answers = case_inputs(case_dir)
    expected = os.path.join(case_dir, "expected")
    shutil.rmtree(expected, ignore_errors=True)
    os.makedirs(os.path.join(expected, "files"))
    with tempfile.TemporaryDirectory() as run:
        data_name = os.path.basename(data)
        shutil.copyfile(data, os.path.join(run, data_name))
        with open(answers, "rb") as stdin:
            p = subprocess.run([os.path.abspath(program)], cwd=run, stdin=stdin, capture_output=True)
        for name, content in (("stdout", p.stdout), ("stderr", p.stderr),
                              ("exit_status", b"%d\n" % p.returncode)):
            with open(os.path.join(expected, name), "wb") as f:
                f.write(content)
        for name in sorted(os.listdir(os.fsencode(run))):
            if name == os.fsencode(data_name):
                continue
            shutil.copyfile(os.path.join(os.fsencode(run), name),
                            os.path.join(expected, "files", escape(name)))
    print(case_dir, "exit status", p.returncode)


def main():
    program = sys.argv[1]
    for entry in sorted(os.listdir(HERE)):
        case_dir = os.path.join(HERE, entry)
        if os.path.isfile(os.path.join(case_dir, "input.txt")):
            record(program, case_dir)


if __name__ == "__main__":
    main()
