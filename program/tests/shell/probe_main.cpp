// The shell probe: the real shell over the probe's own page set, with fake
// commands and one test script per scenario (the first argument).
//   calls   the global object, the policy, calls and their answers, the
//           call key, the window's size; pauses once for outside checks
//   window  maximise and restore, by call and by a double click on the drag
//           region, and a resize from the border (needs a window manager)
//   dialog  the file-open dialog: a choice, a cancel, refused filters
//   dialog-session  rounds of a dialog driven by the test, each followed by
//           the check and the installation of the chosen file
//   browser the engine's own navigation keys, buttons and menu, sent by the
//           test through the window (needs a window manager)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/shell_test_host.h"
#include "main/dispatch_command.h"
#include "pages/page_tables.h"

namespace {

// One scenario's statements as an async function, with `t` (__vsiTest),
// `shell` (__vsiShell) and `j` (JSON.stringify) in scope; it finishes the
// run at its end, and an error is reported and finishes it too.
std::string scenario_script(std::string_view body) {
  return std::string("(async () => {\n  const t = window.__vsiTest, shell = window.__vsiShell, j = JSON.stringify;\n") +
         std::string(body) +
         "  await t.finish();\n})().catch((error) => window.__vsiTest.report('script-error', String(error))"
         ".then(() => window.__vsiTest.finish()));\n";
}

constexpr const char* calls_body = R"js(
  await t.report('page-script-saw', j(window.probeAtPageScript));
  const color = (id) => getComputedStyle(document.getElementById(id)).color;
  await t.report('policy', j({
    inlineHandler: window.inlineHandlerRan === true,
    injectedScript: window.injectedScriptRan === true,
    eval: window.evalWorks === true,
    nonced: color('nonced'), unnonced: color('unnonced'), attributed: color('attributed'),
  }));
  await t.report('echo', j(await t.settle(shell.invoke('echo', { value: { a: [1, 'x'], b: null } }))));
  await t.report('fail', j(await t.settle(shell.invoke('fail', { text: 'خطأ: <b>x</b>' }))));
  await t.report('unknown', j(await t.settle(shell.invoke('nope', {}))));
  await t.report('exists', j(await t.settle(shell.invoke('check_exe_exists', { path: '/' }))));
  await t.report('exists-null', j(await t.settle(shell.invoke('check_exe_exists', { path: null }))));
  // Straight to the channel: the shell's answer envelope comes back as the
  // rejection's message.
  const channel = window.webkit.messageHandlers.vsi;
  const envelope = (posted) => posted.then((value) => ({ resolved: value }), (error) => ({ envelope: error.message }));
  await t.report('no-key', j(await envelope(channel.postMessage(j({ kind: 'command', name: 'echo', args: { value: 'leak' } })))));
  await t.report('wrong-key', j(await envelope(channel.postMessage(j({ key: '0'.repeat(32), kind: 'command', name: 'echo', args: { value: 'leak' } })))));
  await t.report('not-text', j(await envelope(channel.postMessage({ kind: 'command', name: 'echo' }))));
  const order = [];
  await Promise.all([
    shell.invoke('slow', {}).then(() => order.push('slow')),
    shell.invoke('echo', { value: 'quick' }).then(() => order.push('quick')),
  ]);
  await t.report('order', j(order));
  await t.report('open-file-url', j(await t.settle(shell.openUrl('file:///etc/passwd'))));
  await t.report('open-script-url', j(await t.settle(shell.openUrl('javascript:alert(1)'))));
  const frame = document.getElementById('frame');
  if (frame.contentDocument === null || frame.contentDocument.readyState !== 'complete') {
    await new Promise((resolve) => frame.addEventListener('load', resolve));
  }
  await t.report('frame', j({ shell: typeof frame.contentWindow.__vsiShell }));
  // The view stays on the application's page: other addresses and new
  // windows are refused.
  const page = window.location.href;
  window.location.href = 'file:///etc/hostname';
  await new Promise((resolve) => setTimeout(resolve, 300));
  window.location.href = 'https://example.org/';
  await new Promise((resolve) => setTimeout(resolve, 300));
  const opened = window.open('https://example.org/', '_blank');
  await t.report('navigation', j({ stayed: window.location.href === page, page, opened: opened !== null }));
  await t.report('size', j({ width: window.innerWidth, height: window.innerHeight }));
  await t.report('maximized', j(await t.settle(shell.window.isMaximized())));
  await t.pause();
)js";

constexpr const char* window_body = R"js(
  const until = async (want) => {
    for (let i = 0; i < 100; ++i) {
      if (await shell.window.isMaximized() === want) return true;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return false;
  };
  await t.report('start', j(await shell.window.isMaximized()));
  await shell.window.maximize();
  await t.report('maximize', j(await until(true)));
  await shell.window.unmaximize();
  await t.report('unmaximize', j(await until(false)));
  await t.report('ready-for-double-click');
  await t.report('double-click', j(await until(true)));
  const width = async (done) => {
    for (let i = 0; i < 100 && !done(window.innerWidth); ++i) await new Promise((resolve) => setTimeout(resolve, 50));
  };
  await shell.window.unmaximize();
  await until(false);
  await width((w) => w === 800);
  await t.report('ready-for-border-drag', j({ width: window.innerWidth, height: window.innerHeight }));
  await width((w) => w >= 900);
  await t.report('border-drag', j({ width: window.innerWidth, height: window.innerHeight }));
)js";

constexpr const char* dialog_body = R"js(
  const options = { filters: [{ name: 'Executable', extensions: ['exe'] }], multiple: false };
  await t.report('dialog-to-choose');
  await t.report('chosen', j(await t.settle(shell.dialog.open(options))));
  await t.report('dialog-to-cancel');
  await t.report('cancelled', j(await t.settle(shell.dialog.open(options))));
  await t.report('bad-filters', j(await t.settle(shell.dialog.open({ filters: [{ name: 'x', extensions: ['*'] }] }))));
)js";

// Two history entries of the page's own, then the test's keys and mouse
// buttons through the real window, and the three ways to a context menu; the
// test ends with the key "q"; then the page's own reload. A reload would run
// the scenario again from the start.
constexpr const char* browser_body = R"js(
  history.pushState({}, '', '#one');
  history.pushState({}, '', '#two');
  window.browserMarker = 'kept';
  let menus = 0;
  window.addEventListener('contextmenu', () => { menus += 1; });
  const ended = new Promise((resolve) => window.addEventListener('keydown', (event) => {
    if (event.key === 'q') resolve();
  }));
  await t.report('ready-for-browser-input');
  await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, 20000))]);
  // Nor does a script of the page's own reload it.
  location.reload();
  await new Promise((resolve) => setTimeout(resolve, 500));
  await t.report('browser', j({ marker: window.browserMarker, hash: location.hash, menus }));
)js";

// The session of a player at the file dialog, round after round (the test
// drives the dialog): the chosen path, its check and the installation.
constexpr const char* dialog_session_body = R"js(
  const options = { filters: [{ name: 'Executable', extensions: ['exe'] }], multiple: false };
  for (let round = 1; round <= 3; ++round) {
    await t.report('session-dialog', round);
    const chosen = await t.settle(shell.dialog.open(options));
    await t.report('session-chosen', round, j(chosen));
    const path = chosen.resolved;
    await t.report('session-exists', round, j(await t.settle(shell.invoke('check_exe_exists', { path }))));
    await t.report('session-install', round, j(await t.settle(shell.invoke('install_mod', { originalExe: path }))));
  }
)js";

// Fake commands; anything else goes to the real bridge.
void probe_commands(vsi::CommandCall call) {
  if (call.name == "echo") {
    call.resolve(call.arguments.value("value", nlohmann::json()));
  } else if (call.name == "fail") {
    call.reject(call.arguments.value("text", std::string()));
  } else if (call.name == "slow") {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    call.resolve("slow");
  } else {
    vsi::dispatch_command(std::move(call));
  }
}

// A 32 × 32 icon of one colour, so that an outside check can find it.
const std::vector<std::uint8_t>& probe_icon() {
  static const std::vector<std::uint8_t> pixels = [] {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 32 * 32; ++i) rgba.insert(rgba.end(), {0x12, 0x34, 0x56, 0xff});
    return rgba;
  }();
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc > 1 ? argv[1] : "calls";
  vsi::ShellTestHost host;
  host.pages = &vsi::page_tables();
  host.commands = probe_commands;
  host.window_icon = vsi::WindowIcon{probe_icon(), 32, 32};
  if (scenario == "calls") {
    host.scripts = {scenario_script(calls_body)};
  } else if (scenario == "window") {
    host.scripts = {scenario_script(window_body)};
  } else if (scenario == "dialog") {
    host.scripts = {scenario_script(dialog_body)};
  } else if (scenario == "dialog-session") {
    host.scripts = {scenario_script(dialog_session_body)};
    host.timeout_seconds = 120;
  } else if (scenario == "browser") {
    host.scripts = {scenario_script(browser_body)};
  } else {
    std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
    return 2;
  }
  vsi::run_shell_test_host(std::move(host));
}
