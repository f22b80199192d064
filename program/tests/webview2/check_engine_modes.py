#!/usr/bin/env python3
"""The program against a stand-in engine that misbehaves as a real runtime
can: one mode a row of the table below. A runtime that never answers one
step of start-up ends the program with exit code 101 within the time limit
and leaves no window; a renderer that ends has the page loaded again; a
browser process that ends has a new web view made in the same window, whose
page plays again; when that cannot be made, a message box says so and the
exit code is 101.

The rows whose engine never answers take the whole time limit; they run
side by side (they show no window) while the others run one after another.

usage: check_engine_modes.py <common options>
"""
import re
import subprocess
import sys
import threading
import time
from pathlib import Path

from standin_prefix import IDENTIFIER, ORIGIN, REPORT_PREFIX, TITLE, Checks, Prefix, Run, arguments

LIMIT_SECONDS = 30
NO_ANSWER = f": the web engine gave no answer within {LIMIT_SECONDS} s"
ENGINE_LOST = "the web view could not be made again after the web engine ended: "


def calls(record, name):
    return [line for line in record if line.get("call") == name]


def step(record, name):
    found = [line for line in record if line.get("step") == name]
    return found[0] if found else {}


def title_windows(visible=False):
    command = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", "^" + re.escape(TITLE) + "$"]
    return subprocess.run(command, capture_output=True, text=True, timeout=30).stdout.split()


def expect_report(checks, what, run, prefix, cause):
    report = re.fullmatch(re.escape(prefix) + r"([^\r\n]*)\r?\n", run.stderr)
    if checks.expect(report, f"{what}: one report on standard error: {run.stderr!r}"):
        checks.expect(re.fullmatch(cause, report.group(1)), f"{what}: cause {report.group(1)!r} ~ {cause!r}")


def check_no_answer(checks, what, run, cause):
    checks.equal(run.exit_code, 101, f"{what}: exit code")
    # The run's time holds wine's start and the steps before the one that
    # hangs, on a machine that may be loaded.
    checks.expect(LIMIT_SECONDS - 1 <= run.seconds < LIMIT_SECONDS + 60,
                  f"{what}: ended at the time limit, after {run.seconds:.1f} s")
    expect_report(checks, what, run, REPORT_PREFIX, cause + re.escape(NO_ANSWER))
    checks.equal(calls(run.record, "ICoreWebView2::Navigate"), [], f"{what}: no page was loaded (nor the window shown)")


def check_processes(checks, what, run):
    record = run.record
    checks.equal(run.exit_code, 0, f"{what}: exit code after the page closed the window")
    checks.equal([line["not_served"] for line in record if "not_served" in line], [], f"{what}: calls not served")
    renderer = next((i for i, line in enumerate(record) if line.get("step") == "renderer exited"), None)
    if checks.expect(renderer is not None and record[renderer].get("raised"), f"{what}: the renderer's exit raised"):
        reloads = calls(record[renderer:], "ICoreWebView2::Reload")
        checks.equal(len(reloads), 1, f"{what}: the page reloaded once after the renderer's exit")
        checks.expect(step(record, "page loaded again"), f"{what}: the page loaded again")
        checks.equal(step(record, "document after the renderer's exit").get("status"), 200,
                     f"{what}: the document served after the reload")
        checks.equal(step(record, "call after the renderer's exit").get("answer"), {"ok": True, "value": True},
                     f"{what}: a call after the reload")
    checks.equal(step(record, "browser process exited").get("raised"), True, f"{what}: the browser's exit raised")
    environments = calls(record, "create environment")
    controllers = calls(record, "ICoreWebView2Environment::CreateCoreWebView2Controller")
    checks.equal((len(environments), len(controllers)), (2, 2), f"{what}: environments and controllers made")
    if len(controllers) == 2:
        checks.equal(controllers[1]["visible"], False, f"{what}: the window hidden while it has no web view")
        checks.equal(controllers[1]["is_window"], True, f"{what}: the same window kept")
    exited = next((i for i, line in enumerate(record) if line.get("step") == "browser process exited"), len(record))
    again = record[exited:]
    checks.expect(calls(again, "ICoreWebView2Controller::Close"), f"{what}: the old web view was closed")
    for name in ("AreDefaultContextMenusEnabled", "AreDevToolsEnabled", "IsPinchZoomEnabled", "IsSwipeNavigationEnabled"):
        puts = calls(again, "ICoreWebView2Settings::put_" + name)
        checks.expect(puts and puts[-1]["value"] is False, f"{what}: {name} off in the new web view: {puts}")
    scripts = calls(again, "ICoreWebView2::AddScriptToExecuteOnDocumentCreated")
    checks.expect(scripts and not scripts[0]["navigated"], f"{what}: the script in the new web view before its page")
    filters = calls(again, "ICoreWebView2::AddWebResourceRequestedFilter")
    checks.expect(any(f["uri"] == ORIGIN + "/*" for f in filters), f"{what}: the origin served in the new web view")
    for name in ("add_WebMessageReceived", "add_NavigationStarting", "add_NewWindowRequested", "add_ProcessFailed"):
        checks.expect(calls(again, "ICoreWebView2::" + name), f"{what}: {name} in the new web view")
    navigations = calls(again, "ICoreWebView2::Navigate")
    if checks.equal(len(navigations), 1, f"{what}: the new web view loads the page"):
        checks.equal((navigations[0]["uri"], navigations[0]["window_visible"]), (ORIGIN + "/index.html", True),
                     f"{what}: the page, in a window shown again")
    checks.equal(step(record, "document in view 2").get("status"), 200, f"{what}: the new web view's document")
    before, after = step(record, "document in view 1").get("state"), step(record, "document in view 2").get("state")
    checks.expect(before and after and after["visible"] and after["window"] == before["window"],
                  f"{what}: the window shown again where it was: {before} then {after}")
    checks.equal(step(record, "call in view 2").get("answer"), {"ok": True, "value": True},
                 f"{what}: a call in the new web view")
    checks.equal(step(record, "still running after the close"), {}, f"{what}: the program ended on the close")


def check_system_calls(checks, run):
    """What the program asked of the system for its window (recorded in
    front of the program's imports), and what the system reads back to the
    stand-in from inside the process where it answers."""
    record = run.record
    asked = [line for line in record if "system_call" in line]
    names = [line["system_call"] for line in asked]
    checks.equal(names[:2], ["DisableProcessWindowsGhosting", "SetCurrentProcessExplicitAppUserModelID"],
                 "ghosting off and the taskbar identity first")
    identity = [line for line in asked if line["system_call"] == "SetCurrentProcessExplicitAppUserModelID"]
    if checks.equal(len(identity), 1, "the taskbar identity set once"):
        checks.equal((identity[0]["value"], identity[0]["program_window_exists"]), (IDENTIFIER, False),
                     "the application identifier, before the window exists")
    frame = [(line["attribute"], line["value"], line["size"]) for line in asked if line["system_call"] == "DwmSetWindowAttribute"]
    checks.equal(frame, [(33, 1, 4), (34, 0xFFFFFFFE, 4)], "corners not rounded and no border colour")
    controllers = calls(record, "ICoreWebView2Environment::CreateCoreWebView2Controller")
    if not checks.expect(controllers, "a controller was asked for"):
        return
    says = controllers[0]["system_says"]
    for name, wanted in (("app_user_model_id", IDENTIFIER), ("corner_preference", 1), ("border_color", 0xFFFFFFFE)):
        answer = says[name]
        if answer["hresult"] == 0:
            checks.equal(answer["value"], wanted, f"{name} as the system reads it back")
        else:
            print(f"{name}: the system does not read it back (HRESULT 0x{answer['hresult']:08X})")


def run_engine_lost(prefix, exe, checks):
    """The message box that ends the program is dismissed as a player would."""
    program = prefix.run_program(exe, "engine-lost", background=True)
    started = time.monotonic()
    box = None
    deadline = started + 60
    while time.monotonic() < deadline and program.poll() is None and box is None:
        shown = title_windows(visible=True)
        box = shown[0] if shown else None
        time.sleep(0.3)
    if checks.expect(box is not None, "engine lost: a message box shows"):
        time.sleep(0.5)
        if prefix.options.screenshot_folder:
            subprocess.run(["import", "-window", "root", str(Path(prefix.options.screenshot_folder) / "engine-lost.png")],
                           timeout=30)
        subprocess.run(["xdotool", "windowactivate", "--sync", box, "key", "--clearmodifiers", "Return"],
                       capture_output=True, timeout=30)
    try:
        out, err = program.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        program.kill()
        out, err = program.communicate()
    return Run(program.returncode, out, err, time.monotonic() - started, prefix.record())


HANGS = [
    ("the environment never comes", "environment", r"the WebView2 environment could not be created by .+"),
    ("the controller never comes", "controller", r"the WebView2 controller of the window could not be created"),
    ("the script is never confirmed", "script", r"the shell's script could not be added to the web view"),
]


def main():
    options = arguments(__doc__, lambda parser: parser.add_argument("--screenshot-folder"))
    exe = Path(options.loader_road) / "vornelka-arabic-installer.exe"
    checks = Checks()
    Prefix(options, "modes").reset()

    hanging = []
    for number, (what, hang, cause) in enumerate(HANGS):
        prefix = Prefix(options, f"mode-hang-{number}")
        prefix.environment["VSI_STANDIN_HANG"] = hang
        ended = {}

        def wait(program, started, ended=ended):
            try:
                ended["output"] = program.communicate(timeout=LIMIT_SECONDS + 60)
            except subprocess.TimeoutExpired:
                program.kill()
                ended["output"] = program.communicate()
            ended["seconds"] = time.monotonic() - started
            ended["code"] = program.returncode

        waiter = threading.Thread(target=wait, args=(prefix.run_program(exe, "page", background=True), time.monotonic()))
        waiter.start()
        hanging.append((what, cause, prefix, waiter, ended))

    processes_prefix = Prefix(options, "mode-processes")
    processes = processes_prefix.run_program(exe, "processes", timeout=90)
    check_processes(checks, "processes", processes)
    check_system_calls(checks, processes)
    if checks.failures:
        print(processes.describe())

    failures_before = len(checks.failures)
    lost_prefix = Prefix(options, "mode-engine-lost")
    lost = run_engine_lost(lost_prefix, exe, checks)
    checks.equal(lost.exit_code, 101, "engine lost: exit code after the message box")
    expect_report(checks, "engine lost", lost, ENGINE_LOST,
                  r"the WebView2 environment could not be created by .+: HRESULT 0x80070002 \(.+\)")
    checks.equal(step(lost.record, "browser process exited").get("raised"), True, "engine lost: the browser's exit")
    if len(checks.failures) > failures_before:
        print(lost.describe())

    for what, cause, prefix, waiter, ended in hanging:
        waiter.join()
        out, err = ended["output"]
        run = Run(ended["code"], out, err, ended["seconds"], prefix.record())
        failures_before = len(checks.failures)
        check_no_answer(checks, what, run, cause)
        print(f"{what}: exit code {run.exit_code} after {run.seconds:.1f} s: {run.stderr.strip()}")
        if len(checks.failures) > failures_before:
            print(run.describe())
    checks.equal(title_windows(), [], "no window left")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
