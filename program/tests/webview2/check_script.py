#!/usr/bin/env python3
"""Takes the script that the program hands to AddScriptToExecuteOnDocumentCreated
and runs its check in headless chromium (script/injected_script_test.mjs).
The stand-in that records it is a per-machine install, the newest of two:
the per-user one is older and has no engine DLL, so taking it would fail.

usage: check_script.py <common options> --node-folder <folder with node_modules and the .mjs files>
"""
import subprocess
import sys
from pathlib import Path

from standin_prefix import Checks, Prefix, arguments


def main():
    options = arguments(__doc__, lambda parser: parser.add_argument("--node-folder", required=True))
    checks = Checks()
    node_folder = Path(options.node_folder)
    if not (node_folder / "node_modules" / "playwright-core").is_dir():
        print(f"{node_folder} has no node_modules: tools/test/windows.sh installs them")
        return 1
    prefix = Prefix(options, "script")
    prefix.reset()
    try:
        prefix.install_runtime("machine", "121.0.2277.83")
        prefix.install_runtime("user", "100.0.1185.36", with_engine=False)
        run = prefix.run_program(Path(options.runtime_road) / "vornelka-arabic-installer.exe", "script", timeout=60)
    finally:
        prefix.reset()
    checks.equal(run.exit_code, 0, "exit code")
    checks.equal([line.get("road") for line in run.record if line.get("call") == "create environment"], ["runtime"],
                 "the engine of the per-machine install made the environment")
    scripts = [line for line in run.record if line.get("call") == "ICoreWebView2::AddScriptToExecuteOnDocumentCreated"]
    if not checks.equal(len(scripts), 1, "scripts added to the document"):
        return checks.finish(run)
    script = Path(prefix.drive_c, *scripts[0]["file"][3:].split("\\"))
    node = subprocess.run(["node", "--test-reporter=spec", str(node_folder / "injected_script_test.mjs"), str(script)],
                          cwd=node_folder, stdin=subprocess.DEVNULL, timeout=240)
    checks.equal(node.returncode, 0, "the script's check in chromium")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
