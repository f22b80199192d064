#!/usr/bin/env python3
"""How the program finds an installed runtime when nothing is beside it:
each case registers runtimes (and stand-in engines that misbehave as they
are asked to), runs the program with nothing beside it and wants the
window to open on the runtime named, or exit code 101 with the report
named. The stand-in plays nothing but the page's close.

usage: check_runtime_discovery.py <common options>
"""
import re
import shutil
import subprocess
import sys
from pathlib import Path

from standin_prefix import REPORT_PREFIX, TITLE, Checks, Prefix, arguments


def good(options):
    return options.runtime_dll


def not_an_engine(options):
    """A DLL without the engine's export: the stand-in loader."""
    return str(Path(options.loader_road) / "WebView2Loader.dll")


def not_a_dll(prefix):
    path = prefix.folder / "not-a-dll"
    path.write_text("not a DLL")
    return str(path)


# Each case registers what it needs and returns the folder whose engine must
# create the environment (or None when start-up must fail), the stand-in's
# settings, how many environment creations the engine must see and, for a
# failure, the report's cause.
def case_newer_without_engine(prefix, options):
    prefix.register_runtime("user", "121.0.2277.4", None)
    used = prefix.register_runtime("machine", "120.0.2210.91", good(options))
    return used, {}, 1, None


def case_newer_without_folder(prefix, options):
    prefix.register_runtime("machine", "121.0.2277.4", "no folder")
    used = prefix.register_runtime("user", "120.0.2210.91", good(options))
    return used, {}, 1, None


def case_user_only(prefix, options):
    return prefix.register_runtime("user", "120.0.2210.91", good(options)), {}, 1, None


def case_machine_64_bit_view_only(prefix, options):
    return prefix.register_runtime("machine-64", "120.0.2210.91", good(options)), {}, 1, None


def case_newer_lacks_export(prefix, options):
    prefix.register_runtime("machine", "122.0.2365.52", not_an_engine(options))
    prefix.register_runtime("user", "121.0.2277.4", not_a_dll(prefix))
    used = prefix.register_runtime("machine-64", "120.0.2210.91", good(options))
    return used, {}, 1, None


def case_next_channel(prefix, options):
    prefix.register_runtime("machine", "120.0.2210.91", None)
    prefix.register_runtime("user", "119.0.2151.97", "no folder")
    prefix.register_runtime("user", "125.0.2535.6", good(options), channel="canary")
    used = prefix.register_runtime("machine", "123.0.2420.10", good(options), channel="beta")
    return used, {}, 1, None


def case_creation_fails_once(prefix, options):
    used = prefix.register_runtime("user", "120.0.2210.91", good(options))
    return used, {"VSI_STANDIN_FAILED_CREATIONS": "1"}, 2, None


def case_creation_fails_twice(prefix, options):
    prefix.register_runtime("user", "120.0.2210.91", good(options))
    cause = (r"the WebView2 environment could not be created by the WebView2 runtime 120\.0\.2210\.91 in .+: "
             r"HRESULT 0x80004005 .+")
    return None, {"VSI_STANDIN_FAILED_CREATIONS": "2"}, 2, cause


def case_no_usable_engine(prefix, options):
    prefix.register_runtime("user", "121.0.2277.4", not_an_engine(options))
    prefix.register_runtime("machine", "120.0.2210.91", None)
    cause = (r"the WebView2 runtime's engine .+\\121\.0\.2277\.4\\EBWebView\\x64\\EmbeddedBrowserWebView\.dll has no "
             r"CreateWebViewEnvironmentWithOptionsInternal; the WebView2 runtime's engine "
             r".+\\120\.0\.2210\.91\\EBWebView\\x64\\EmbeddedBrowserWebView\.dll could not be loaded: .+")
    return None, {}, 0, cause


# Files put outside the test's folder, removed after each case.
PLANTED = []


def case_loader_in_system_folder(prefix, options):
    """A WebView2Loader.dll anywhere but beside the program is not taken."""
    planted = prefix.drive_c / "windows" / "system32" / "WebView2Loader.dll"
    PLANTED.append(planted)
    shutil.copy(not_an_engine(options), planted)
    return prefix.register_runtime("user", "120.0.2210.91", good(options)), {}, 1, None


CASES = [
    ("a WebView2Loader.dll in the system folder", case_loader_in_system_folder),
    ("a newer registration whose engine DLL is missing", case_newer_without_engine),
    ("a newer registration whose folder is missing", case_newer_without_folder),
    ("a registration in the user's hive only", case_user_only),
    ("a registration in the machine's 64-bit registry view only", case_machine_64_bit_view_only),
    ("newer registrations whose DLL lacks the export or is no DLL", case_newer_lacks_export),
    ("the stable channel unusable, beta before canary", case_next_channel),
    ("the environment's creation fails once, then succeeds", case_creation_fails_once),
    ("the environment's creation fails twice", case_creation_fails_twice),
    ("no registered engine can be used", case_no_usable_engine),
]


def windows_left():
    return subprocess.run(["xdotool", "search", "--name", "^" + re.escape(TITLE) + "$"],
                          capture_output=True, text=True, timeout=30).stdout.split()


def check_case(checks, what, run, used, creations, cause):
    created = [line for line in run.record if line.get("call") == "create environment"]
    checks.equal(len(created), creations, f"{what}: environments asked for")
    modules = {line.get("module", "").lower() for line in run.record
               if line.get("export") == "CreateWebViewEnvironmentWithOptionsInternal"}
    if used is not None:
        checks.equal(run.exit_code, 0, f"{what}: exit code")
        wanted = (used + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll").lower()
        checks.equal(modules, {wanted}, f"{what}: the engine called")
        checks.equal({line.get("road") for line in created}, {"runtime"}, f"{what}: the road taken")
        played = [line for line in run.record if line.get("play")]
        checks.expect(played, f"{what}: the page was loaded")
        closing = [line for line in run.record if line.get("step") == "closing"]
        checks.expect(closing and closing[0]["state"]["visible"], f"{what}: the window was shown")
    else:
        checks.equal(run.exit_code, 101, f"{what}: exit code")
        report = re.fullmatch(re.escape(REPORT_PREFIX) + r"([^\r\n]*)\r?\n", run.stderr)
        if checks.expect(report, f"{what}: one start-up report on standard error: {run.stderr!r}"):
            checks.expect(re.fullmatch(cause, report.group(1)), f"{what}: cause {report.group(1)!r} ~ {cause!r}")
    checks.equal(windows_left(), [], f"{what}: no window left")


def main():
    options = arguments(__doc__)
    checks = Checks()
    exe = Path(options.runtime_road) / "vornelka-arabic-installer.exe"
    checks.expect(not (exe.parent / "WebView2Loader.dll").exists(), "no loader beside the program")
    for number, (what, case) in enumerate(CASES):
        prefix = Prefix(options, f"discovery-{number}")
        prefix.reset()
        try:
            used, stand_in, creations, cause = case(prefix, options)
            run = prefix.run_program(exe, "start", stand_in=stand_in)
        finally:
            prefix.reset()
            while PLANTED:
                PLANTED.pop().unlink(missing_ok=True)
        failures_before = len(checks.failures)
        check_case(checks, what, run, used, creations, cause)
        if len(checks.failures) == failures_before:
            print(f"{what}: exit code {run.exit_code}")
        else:
            print(run.describe())
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
