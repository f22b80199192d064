#!/usr/bin/env python3
"""Starts the Windows program (under the given emulator) where it cannot get a
WebView2 window, and checks that it ends at once with exit code 101, its report
on standard error and nothing on standard output.

usage: check_startup.py <expected cause: regular expression> <command...>
"""
import re
import subprocess
import sys

# One line; the C runtime writes the Windows line end.
REPORT = r"error while running the installer application: (?P<cause>[^\r\n]*)\r?\n"


def main():
    cause, command = sys.argv[1], sys.argv[2:]
    try:
        run = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        print("the program did not end")
        return 1
    stderr = run.stderr.decode("utf-8", "replace")
    problems = []
    if run.returncode != 101:
        problems.append(f"exit code {run.returncode}, wanted 101")
    if run.stdout:
        problems.append(f"standard output: {run.stdout!r}")
    report = re.fullmatch(REPORT, stderr)
    if report is None:
        problems.append(f"standard error is not one start-up report: {stderr!r}")
    elif re.fullmatch(cause, report["cause"]) is None:
        problems.append(f"cause {report['cause']!r} does not match {cause!r}")
    for problem in problems:
        print(problem)
    if not problems:
        print(f"exit code 101: {stderr.strip()}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
