#!/usr/bin/env python3
"""Start-up failures of the Windows program: each case sets the prefix up,
runs the program and wants exit code 101 with one report on standard error,
nothing on standard output, no engine asked for an environment and no window
left on the X server.

usage: check_startup_failures.py <common options>
"""
import re
import subprocess
import sys
from pathlib import Path

from standin_prefix import IDENTIFIER, REPORT_PREFIX, TITLE, Checks, Prefix, arguments


def case_no_runtime(prefix, options):
    return prefix.run_program(Path(options.runtime_road) / "vornelka-arabic-installer.exe", "page"), \
        r"no WebView2 runtime was found: .+"


def case_old_loader_runtime(prefix, options):
    run = prefix.run_program(Path(options.loader_road) / "vornelka-arabic-installer.exe", "page", version="85.0.564.0")
    return run, r"the installed WebView2 runtime 85\.0\.564\.0 is older than 86\.0\.616\.0, .+"


def case_old_installed_runtime(prefix, options):
    prefix.install_runtime("user", "85.0.564.0")
    prefix.install_runtime("machine", "86.0.615.99")
    return prefix.run_program(Path(options.runtime_road) / "vornelka-arabic-installer.exe", "page"), \
        r"the installed WebView2 runtime 86\.0\.615\.99 is older than 86\.0\.616\.0, .+"


def case_data_folder_is_a_file(prefix, options):
    blocker = prefix.folder / "a-file"
    blocker.write_text("not a folder")
    prefix.set_local_app_data(prefix.windows_path(blocker))
    run = prefix.run_program(Path(options.loader_road) / "vornelka-arabic-installer.exe", "page")
    return run, ".*" + re.escape(prefix.windows_path(blocker / IDENTIFIER)) + " could not be created: .+"


CASES = [
    ("no runtime by either road", case_no_runtime),
    ("the loader's runtime is older than the minimum", case_old_loader_runtime),
    ("every installed runtime is older than the minimum", case_old_installed_runtime),
    ("the local application-data folder is a file", case_data_folder_is_a_file),
]


def main():
    options = arguments(__doc__)
    checks = Checks()
    for number, (what, case) in enumerate(CASES):
        prefix = Prefix(options, f"failure-{number}")
        prefix.reset()
        try:
            run, cause = case(prefix, options)
        finally:
            prefix.reset()
        failures_before = len(checks.failures)
        checks.equal(run.exit_code, 101, f"{what}: exit code")
        checks.equal(run.stdout, b"", f"{what}: standard output")
        report = re.fullmatch(re.escape(REPORT_PREFIX) + r"([^\r\n]*)\r?\n", run.stderr)
        if checks.expect(report, f"{what}: one start-up report on standard error: {run.stderr!r}"):
            checks.expect(re.fullmatch(cause, report.group(1)), f"{what}: cause {report.group(1)!r} ~ {cause!r}")
        created = [line for line in run.record if line.get("call") == "create environment"]
        checks.equal(created, [], f"{what}: no environment was created")
        windows = subprocess.run(["xdotool", "search", "--name", "^" + re.escape(TITLE) + "$"],
                                 capture_output=True, text=True, timeout=30).stdout.split()
        checks.equal(windows, [], f"{what}: no window left")
        if len(checks.failures) == failures_before:
            print(f"{what}: exit code 101: {run.stderr.strip()}")
        else:
            print(run.describe())
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
