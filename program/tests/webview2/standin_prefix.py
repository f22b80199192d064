"""The wine prefix as the stand-in engine's tests set it up: an installed
runtime in the registry (or none), the local application-data folder, and
the program run under wine with the stand-in's record folder.

Each test sets every part of the prefix it depends on before it runs and
puts it back afterwards; the tests that use it hold one ctest resource lock.
"""
import argparse
import json
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

TITLE = "مُثبت تعريب فورنلكا ستيكواد"
IDENTIFIER = "com.vornelka.arabic-installer"
ORIGIN = "https://vsi.localhost"
STABLE_CHANNEL = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
REPORT_PREFIX = "error while running the installer application: "
SHELL_FOLDERS = r"Software\Microsoft\Windows\CurrentVersion\Explorer"


def arguments(description, extra=None):
    parser = argparse.ArgumentParser(description=description)
    for name in ("--wine", "--prefix", "--loader-road", "--runtime-road", "--runtime-dll", "--pages"):
        parser.add_argument(name, required=True)
    if extra:
        extra(parser)
    return parser.parse_args()


class Prefix:
    def __init__(self, options, name):
        self.options = options
        self.root = Path(options.prefix)
        self.drive_c = self.root / "drive_c"
        # The test's own folder inside the prefix: the record, the games, the
        # installed runtime.
        self.folder = self.drive_c / f"vsi-standin-{name}"
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir(parents=True)
        self.environment = dict(os.environ, WINEPREFIX=str(self.root), WINEDEBUG="-all",
                                WINEDLLOVERRIDES="mscoree,mshtml=")
        for name in list(self.environment):
            if name.startswith("VSI_STANDIN_"):
                del self.environment[name]

    def windows_path(self, path):
        path = Path(path).resolve()
        try:
            return "C:\\" + str(path.relative_to(self.drive_c.resolve())).replace("/", "\\")
        except ValueError:
            return "Z:" + str(path).replace("/", "\\")

    def wine(self, *command, check=True):
        run = subprocess.run([self.options.wine, *command], env=self.environment, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=120)
        if check and run.returncode != 0:
            raise RuntimeError(f"wine {' '.join(command)}: exit code {run.returncode}: {run.stderr!r}")
        return run

    def registry(self, text):
        """Applies a .reg text (deletions with [-KEY] included)."""
        with tempfile.NamedTemporaryFile("w", suffix=".reg", dir=self.folder, delete=False, encoding="utf-16") as reg:
            reg.write("Windows Registry Editor Version 5.00\r\n\r\n" + text.replace("\n", "\r\n"))
        try:
            self.wine("regedit", "/S", self.windows_path(reg.name))
        finally:
            os.unlink(reg.name)

    # The installed runtimes: per user (HKCU) and per machine (HKLM, the
    # 32-bit view, as the loader reads it).
    NO_RUNTIMES = ("[-HKEY_CURRENT_USER\\Software\\Microsoft\\EdgeUpdate]\n"
                   "[-HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\EdgeUpdate]\n"
                   "[-HKEY_LOCAL_MACHINE\\Software\\Microsoft\\EdgeUpdate]\n")

    def clear_runtimes(self):
        self.registry(self.NO_RUNTIMES)

    def reset(self):
        """No runtime installed and the default local application-data folder."""
        self.registry(self.NO_RUNTIMES + self.local_app_data_text("%USERPROFILE%\\AppData\\Local", None))

    def install_runtime(self, hive, version, with_engine=True):
        root = {"user": "HKEY_CURRENT_USER\\Software", "machine": "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node"}[hive]
        folder = self.folder / f"runtime-{hive}" / "Application" / version
        engine = folder / "EBWebView" / "x64"
        engine.mkdir(parents=True, exist_ok=True)
        if with_engine:
            shutil.copy(self.options.runtime_dll, engine / "EmbeddedBrowserWebView.dll")
        value = self.windows_path(folder).replace("\\", "\\\\")
        self.registry(f"[{root}\\Microsoft\\EdgeUpdate\\ClientState\\{STABLE_CHANNEL}]\n\"EBWebView\"=\"{value}\"\n"
                      f"[{root}\\Microsoft\\EdgeUpdate\\Clients\\{STABLE_CHANNEL}]\n\"pv\"=\"{version}\"\n")

    # The release channels in the loader's order.
    CHANNELS = {"stable": STABLE_CHANNEL, "beta": "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",
                "dev": "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", "canary": "{65C35B14-6C1D-4122-AC46-7148CC9D6497}"}
    # Where a registration is written: the user's hive, the machine's 32-bit
    # view (as the loader reads it) and the machine's 64-bit view.
    REGISTRY_ROOTS = {"user": "HKEY_CURRENT_USER\\Software", "machine": "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node",
                      "machine-64": "HKEY_LOCAL_MACHINE\\Software"}

    def register_runtime(self, hive, version, engine, channel="stable"):
        """Registers a runtime folder under a channel; `engine` is the file
        put in as its EBWebView\\x64\\EmbeddedBrowserWebView.dll (None: no
        file; "no folder": the folder itself is missing). Returns the
        folder's Windows path."""
        folder = self.folder / f"runtime-{hive}-{channel}" / "Application" / version
        if engine != "no folder":
            dll = folder / "EBWebView" / "x64"
            dll.mkdir(parents=True, exist_ok=True)
            if engine is not None:
                shutil.copy(engine, dll / "EmbeddedBrowserWebView.dll")
        value = self.windows_path(folder).replace("\\", "\\\\")
        self.registry(f"[{self.REGISTRY_ROOTS[hive]}\\Microsoft\\EdgeUpdate\\ClientState\\{self.CHANNELS[channel]}]\n"
                      f"\"EBWebView\"=\"{value}\"\n")
        return self.windows_path(folder)

    # The local application-data folder (FOLDERID_LocalAppData): "Local
    # AppData" of User Shell Folders (expandable) and of Shell Folders (none
    # when None).
    @staticmethod
    def local_app_data_text(user_shell_folder, shell_folder):
        expandable = ",".join(f"{b:02x}" for b in (user_shell_folder + "\0").encode("utf-16-le"))
        shell = "-" if shell_folder is None else '"' + shell_folder.replace("\\", "\\\\") + '"'
        return (f"[HKEY_CURRENT_USER\\{SHELL_FOLDERS}\\User Shell Folders]\n\"Local AppData\"=hex(2):{expandable}\n"
                f"[HKEY_CURRENT_USER\\{SHELL_FOLDERS}\\Shell Folders]\n\"Local AppData\"={shell}\n")

    def set_local_app_data(self, path):
        self.registry(self.local_app_data_text(path, path))

    def default_local_app_data(self):
        """The unix path of the user's local application-data folder."""
        users = self.drive_c / "users"
        user = os.environ.get("USER") or next(p.name for p in users.iterdir() if p.name != "Public")
        return users / user / "AppData" / "Local"

    def record_browser(self):
        """Makes the system's default browser a recorder of the addresses it
        is given (wine's winebrowser starts the first of its "Browsers")."""
        self.browser_record = self.folder / "browser.txt"
        recorder = Path(__file__).resolve().parent / "record_url.sh"
        self.registry(f"[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]\n\"Browsers\"=\"{recorder}\"\n")
        self.environment["VSI_BROWSER_RECORD"] = str(self.browser_record)

    def browser_addresses(self, wanted, seconds=10):
        deadline = time.monotonic() + seconds
        while True:
            got = self.browser_record.read_text().split() if self.browser_record.exists() else []
            if len(got) >= wanted or time.monotonic() > deadline:
                return got
            time.sleep(0.2)

    def set_log_pixels(self, dpi):
        self.registry(f"[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"LogPixels\"=dword:{dpi:08x}\n")

    def run_program(self, exe, play, timeout=90, version=None, first_release_only=False, background=False,
                    stand_in=None):
        environment = dict(self.environment, VSI_STANDIN_FOLDER=self.windows_path(self.folder), VSI_STANDIN_PLAY=play)
        environment.update(stand_in or {})
        if version:
            environment["VSI_STANDIN_VERSION"] = version
        if first_release_only:
            environment["VSI_STANDIN_FIRST_RELEASE_ONLY"] = "1"
        command = [self.options.wine, str(exe)]
        if background:
            return subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE)
        started = time.monotonic()
        try:
            run = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, capture_output=True,
                                 timeout=timeout)
            return Run(run.returncode, run.stdout, run.stderr, time.monotonic() - started, self.record())
        except subprocess.TimeoutExpired as expired:
            return Run(None, expired.stdout or b"", expired.stderr or b"", timeout, self.record())

    def record(self):
        path = self.folder / "record.jsonl"
        if not path.exists():
            return []
        return [json.loads(line) for line in path.read_text(encoding="utf-8").splitlines() if line.strip()]


class Run:
    def __init__(self, exit_code, stdout, stderr, seconds, record):
        self.exit_code = exit_code
        self.stdout = stdout
        self.stderr = stderr.decode("utf-8", "replace")
        self.seconds = seconds
        self.record = record

    def describe(self):
        lines = [f"exit code {self.exit_code} after {self.seconds:.1f} s", "standard error:", self.stderr, "record:"]
        lines += [json.dumps(line, ensure_ascii=False) for line in self.record]
        return "\n".join(lines)


class Checks:
    """Collects failed expectations, so that one run reports all of them."""

    def __init__(self):
        self.failures = []

    def expect(self, condition, what):
        if not condition:
            self.failures.append(what)
        return condition

    def equal(self, actual, wanted, what):
        return self.expect(actual == wanted, f"{what}: {actual!r}, wanted {wanted!r}")

    def finish(self, run=None):
        if self.failures:
            for failure in self.failures:
                print("FAILED:", failure)
            if run is not None:
                print(run.describe())
            return 1
        print("all checks passed")
        return 0
