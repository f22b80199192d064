#!/usr/bin/env python3
"""The program with the stand-in engine on one road (the loader beside the
program, or an installed runtime found through the registry) plays the page
(see standin/standin_play.cpp) and must end with exit code 0; the record
shows what it did.

usage: check_page_play.py <common options> --road loader|runtime
"""
import base64
import hashlib
import re
import shutil
import sys
from pathlib import Path

from standin_prefix import IDENTIFIER, ORIGIN, Checks, Prefix, arguments

STYLE_NONCE_PLACEHOLDER = "__VSI_STYLE_NONCE_7f3a9c__"
# Device pixels, at the 96 DPI these runs have, along the window's edges
# outside the page where a press resizes the window.
RESIZE_STRIP = 5


def calls(record, name):
    return [line for line in record if line.get("call") == name]


def step(record, name):
    found = [line for line in record if line.get("step") == name]
    return found[0] if found else {}


def headers_of(text):
    headers = {}
    for line in text.replace("\r\n", "\n").split("\n"):
        if line.strip():
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
    return headers


def script_digest(page):
    """The CSP hash source of the page's inline script, computed here."""
    script = re.search(r"<script>(.*?)</script>", page, re.S).group(1)
    return "'sha256-" + base64.b64encode(hashlib.sha256(script.encode("utf-8")).digest()).decode() + "'"


def check_resources(checks, prefix, record, pages):
    page = (pages / "index.html").read_text(encoding="utf-8")
    nonces = []
    for label in ("index", "index-again"):
        served = step(record, f"resource {label}")
        if not checks.expect(served.get("raised"), f"{label}: the request reached the program's handler: {served}"):
            continue
        checks.equal((served["status"], served["reason"]), (200, "OK"), f"{label}: status")
        headers = headers_of(served["headers"])
        checks.expect(headers.get("content-type", "").startswith("text/html"), f"{label}: type {headers}")
        policy = headers.get("content-security-policy", "")
        body = Path(prefix.drive_c, *served["body_file"][3:].split("\\")).read_text(encoding="utf-8")
        nonce = re.search(r'<style nonce="(\d+)">', body)
        if not checks.expect(nonce, f"{label}: a decimal nonce in the style element"):
            continue
        nonces.append(nonce.group(1))
        checks.expect(re.search(r"script-src [^;]*" + re.escape(script_digest(page)), policy),
                      f"{label}: the policy holds the page's script digest: {policy}")
        checks.expect(re.search(r"style-src [^;]*'nonce-" + nonce.group(1) + "'", policy),
                      f"{label}: the policy holds the page's nonce: {policy}")
        checks.expect(policy.startswith("default-src 'self' 'unsafe-inline' 'unsafe-eval' asset: https://* http://*;"),
                      f"{label}: the configured policy first: {policy}")
        checks.expect(body.replace(nonce.group(1), STYLE_NONCE_PLACEHOLDER, 1) == page,
                      f"{label}: the body is src/index.html with the nonce filled in")
    checks.expect(len(nonces) == 2 and nonces[0] != nonces[1], f"a fresh nonce for each serving: {nonces}")

    background = step(record, "resource background")
    if checks.expect(background.get("raised"), f"background: reached the handler: {background}"):
        checks.equal((background["status"], background["reason"]), (200, "OK"), "background: status")
        checks.equal(headers_of(background["headers"]).get("content-type"), "image/jpeg", "background: type")
        body = Path(prefix.drive_c, *background["body_file"][3:].split("\\")).read_bytes()
        checks.expect(body == (pages / "assets" / "bg.jpg").read_bytes(), "background: the bytes of src/assets/bg.jpg")
    # A path that names no file is answered with the page itself (the
    # serving's last fallback is /index.html), as on Linux.
    missing = step(record, "resource missing")
    if checks.expect(missing.get("raised"), f"missing: reached the handler: {missing}"):
        checks.equal((missing["status"], headers_of(missing["headers"]).get("content-type")), (200, "text/html"),
                     "missing: answered with the page")
        body = Path(prefix.drive_c, *missing["body_file"][3:].split("\\")).read_text(encoding="utf-8")
        checks.expect(re.sub(r'<style nonce="\d+">', f'<style nonce="{STYLE_NONCE_PLACEHOLDER}">', body, 1) == page,
                      "missing: the body is the page")
    checks.equal(step(record, "resource elsewhere").get("raised"), False,
                 "a request of another origin is not given to the program")


def check_calls(checks, record):
    answers = {name: step(record, name).get("answer", "<no step>") for name in
               ("exists", "exists-missing", "wrong-key", "no-key", "other-origin", "install")}
    checks.equal(answers["exists"], {"ok": True, "value": True}, "check_exe_exists on the game")
    checks.equal(answers["exists-missing"], {"ok": True, "value": False}, "check_exe_exists on a missing file")
    for label in ("wrong-key", "no-key"):
        checks.expect(isinstance(answers[label], dict) and answers[label].get("ok") is False
                      and isinstance(answers[label].get("error"), str),
                      f"{label}: refused by the shell: {answers[label]}")
    checks.equal(answers["other-origin"], None, "a call from another origin is not answered")
    install = answers["install"]
    checks.expect(isinstance(install, dict) and install.get("ok") is True and isinstance(install.get("value"), str),
                  f"install_mod answered its success text: {install}")
    game = step(record, "game").get("game", {})
    checks.equal(game.get("a_installed"), "", "the installed game holds the carried files, all else unchanged")
    checks.equal(game.get("a_backup_is_original"), True, "the backup is the original game")
    checks.equal(game.get("a_no_tmp"), True, "no temporary file is left")
    checks.equal(game.get("b_untouched"), True, "the game reached only with a wrong key or origin is unchanged")
    checks.equal(game.get("b_no_backup"), True, "and has no backup")


def check_navigation(checks, record):
    checks.equal(step(record, "navigate to the page").get("cancelled"), False, "the page's own navigation goes ahead")
    elsewhere = [line for line in record if line.get("step") == "navigate elsewhere"]
    checks.equal(len(elsewhere), 4, "navigations elsewhere raised")
    for line in elsewhere:
        checks.equal(line.get("cancelled"), True, f"navigation to {line.get('uri')} cancelled")
    popup = step(record, "new window")
    checks.equal((popup.get("raised"), popup.get("handled"), popup.get("new_window_set")), (True, True, False),
                 "a new window request is handled without a new window")
    checks.equal(popup.get("windows_after"), popup.get("windows_before"), "no window opened")
    for label, answer in (("openUrl https", {"ok": True, "value": None}),):
        checks.equal(step(record, label).get("answer"), answer, label)
    refused = step(record, "openUrl file").get("answer")
    checks.expect(isinstance(refused, dict) and refused.get("ok") is False, f"openUrl refuses a file address: {refused}")


def check_browser(checks, prefix):
    """What reached the default browser: the popup's and openUrl's http(s) addresses, nothing else."""
    got = sorted(prefix.browser_addresses(2))
    checks.equal(got, ["https://example.com/credits", "https://example.com/popup"], "addresses given to the browser")


def check_window_facilities(checks, record):
    def answer(name, index=0):
        found = [line for line in record if line.get("step") == name]
        return found[index].get("answer") if len(found) > index else "<no step>"

    def state(name, index=0):
        found = [line for line in record if line.get("step") == "state after " + name]
        return found[index].get("state", {}) if len(found) > index else {}

    checks.equal(answer("window.isMaximized", 0), {"ok": True, "value": False}, "isMaximized at first")
    checks.equal(answer("window.isMaximized", 1), {"ok": True, "value": True}, "isMaximized once maximised")
    wanted = [("window.maximize", 0, True, False), ("window.unmaximize", 0, False, False),
              ("window.minimize", 0, False, True), ("restore", 0, False, False),
              ("window.toggleMaximize", 0, True, False), ("window.toggleMaximize", 1, False, False)]
    for name, index, zoomed, iconic in wanted:
        got = state(name, index)
        checks.equal((got.get("zoomed"), got.get("iconic")), (zoomed, iconic),
                     f"IsZoomed, IsIconic after {name} #{index + 1}")
    # The web view's bounds follow the client area: all of it when maximised,
    # else inside the window's resize strip.
    last_bounds = None
    for line in record:
        if line.get("call") == "ICoreWebView2Controller::put_Bounds":
            last_bounds = line["bounds"]
        state = line.get("state")
        if line.get("step", "").startswith("state after") and not state.get("iconic"):
            left, top, right, bottom = state["client"]
            strip = 0 if state["zoomed"] else RESIZE_STRIP
            checks.equal(last_bounds, [left + strip, top + strip, right - strip, bottom - strip],
                         f"controller bounds at '{line['step']}' (client {state['client']})")


def check_start(checks, record, road, data_folder, prefix):
    created = calls(record, "create environment")
    if not checks.equal(len(created), 1, "environments created"):
        return
    environment = created[0]
    checks.equal(environment["road"], road, "the road taken")
    checks.equal(environment["user_data_folder"], prefix.windows_path(data_folder), "the user-data folder")
    checks.equal(environment["folder_exists"], True, "the program made the user-data folder before the engine")
    checks.equal(environment["apartment"], "single-threaded", "COM apartment of the calling thread")
    checks.equal(environment["dpi_awareness"], "per-monitor", "DPI awareness")
    exports = [line["export"] for line in record if "export" in line]
    if road == "loader":
        checks.expect("CreateCoreWebView2EnvironmentWithOptions" in exports, f"loader export called: {exports}")
    else:
        internal = [line for line in record if line.get("export") == "CreateWebViewEnvironmentWithOptionsInternal"]
        checks.expect(internal and internal[0]["runtime_type"] == 0, f"engine export called as Evergreen: {internal}")

    order = [line.get("call") for line in record if "call" in line]
    navigate = calls(record, "ICoreWebView2::Navigate")
    if checks.equal(len(navigate), 1, "navigations started by the program"):
        checks.equal(navigate[0]["uri"], ORIGIN + "/index.html", "the page's address")
    scripts = calls(record, "ICoreWebView2::AddScriptToExecuteOnDocumentCreated")
    checks.expect(scripts and not scripts[0]["navigated"], "the global script added before the first navigation")
    filters = calls(record, "ICoreWebView2::AddWebResourceRequestedFilter")
    checks.expect(any(f["uri"] == ORIGIN + "/*" and not f["navigated"] for f in filters),
                  f"the origin's filter added before the first navigation: {filters}")
    for name in ("AreDevToolsEnabled", "IsStatusBarEnabled", "IsZoomControlEnabled", "AreHostObjectsAllowed",
                 "AreDefaultContextMenusEnabled"):
        puts = calls(record, "ICoreWebView2Settings::put_" + name)
        checks.expect(puts and puts[-1]["value"] is False, f"{name} switched off: {puts}")
    # Settings of later runtimes, off where the runtime has them.
    for name in ("AreBrowserAcceleratorKeysEnabled", "IsPinchZoomEnabled", "IsSwipeNavigationEnabled"):
        puts = calls(record, "ICoreWebView2Settings::put_" + name)
        if road == "loader":
            checks.expect(puts and puts[-1]["value"] is False, f"{name} switched off: {puts}")
        else:
            checks.equal(puts, [], f"{name}: not asked of a runtime without it")
    colour = calls(record, "ICoreWebView2Controller2::put_DefaultBackgroundColor")
    if road == "loader":
        checks.expect(colour and colour[-1]["argb"][0] == 0, f"a transparent background: {colour}")
    else:
        checks.equal(colour, [], "no later interface is used where the runtime has none")
    checks.expect("ICoreWebView2::add_WebMessageReceived" in order, "a message handler")
    checks.expect("ICoreWebView2::add_NewWindowRequested" in order, "a new-window handler")


def main():
    options = arguments(__doc__, lambda parser: parser.add_argument("--road", choices=("loader", "runtime"), required=True))
    prefix = Prefix(options, "page-" + options.road)
    pages = Path(options.pages)
    checks = Checks()
    try:
        prefix.reset()
        prefix.set_log_pixels(96)
        prefix.record_browser()
        if options.road == "loader":
            exe = Path(options.loader_road) / "vornelka-arabic-installer.exe"
            data_folder = prefix.default_local_app_data() / IDENTIFIER
            shutil.rmtree(data_folder, ignore_errors=True)
            run = prefix.run_program(exe, "page")
        else:
            exe = Path(options.runtime_road) / "vornelka-arabic-installer.exe"
            checks.expect(not (exe.parent / "WebView2Loader.dll").exists(), "nothing beside the program")
            prefix.install_runtime("user", "120.0.2210.91")
            prefix.install_runtime("machine", "85.0.564.0", with_engine=False)
            # A local application-data folder whose parents do not exist yet.
            local = prefix.folder / "profile" / "App Data" / "Local"
            prefix.set_local_app_data(prefix.windows_path(local))
            data_folder = local / IDENTIFIER
            run = prefix.run_program(exe, "page", first_release_only=True)
    finally:
        prefix.reset()

    record = run.record
    checks.equal(run.exit_code, 0, "exit code after the page closed the window")
    checks.expect(data_folder.is_dir(), f"the user-data folder {data_folder} exists afterwards")
    checks.equal([line["not_served"] for line in record if "not_served" in line], [],
                 "calls the stand-in does not serve")
    check_start(checks, record, options.road, data_folder, prefix)
    check_resources(checks, prefix, record, pages)
    check_calls(checks, record)
    check_navigation(checks, record)
    check_window_facilities(checks, record)
    check_browser(checks, prefix)
    closing = next((i for i, line in enumerate(record) if line.get("step") == "closing"), None)
    if checks.expect(closing is not None, "the page closed the window"):
        closed = [line for line in record[closing:] if line.get("call") == "ICoreWebView2Controller::Close"]
        checks.expect(closed, "the controller was closed")
        checks.equal(step(record, "still running after the close"), {}, "the program ended on the close")
    return checks.finish(run)


if __name__ == "__main__":
    sys.exit(main())
