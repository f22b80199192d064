// The page play: once the program has navigated to its page, the stand-in
// does what the page and the user would do through the engine, one step at a
// time from the program's message loop, and records what came back. The
// test's driver judges the record; the stand-in only checks what can be seen
// from inside the process (the real window's state, the game's bytes).
#include <map>
#include <memory>
#include <regex>
#include <vector>

#include "file_bytes.h"
#include "installed_game.h"
#include "package_fixture.h"
#include "payload/payload.h"
#include "standin_com.h"
#include "standin_engine.h"

namespace vsi::standin {
namespace {

using nlohmann::json;

// The source given to the other-origin call, which aims its install at game b; its origin differs
// from the played page's.
constexpr const wchar_t* other_origin_page = L"https://example.com/index.html";

// A step gets the function that moves the play on. It calls that function once when it is done, or
// never, which ends the play there, as the closing and browser-exit steps do.
struct Step {
  std::function<void(std::function<void()> next)> run;
};

std::vector<Step>& steps() {
  static std::vector<Step> all;
  return all;
}

// Runs step `at`, and its `next` schedules step at+1 through later instead of calling it directly.
// Each step therefore starts afresh from the message loop rather than nesting deeper on the stack.
// Past the last step nothing happens.
void run_from(std::size_t at) {
  if (at >= steps().size()) return;
  steps()[at].run([at] { later([at] { run_from(at + 1); }); });
}

std::wstring origin_of(const std::wstring& uri) {
  const std::size_t host = uri.find(L"://");
  if (host == std::wstring::npos) return uri;
  const std::size_t path = uri.find(L'/', host + 3);
  return path == std::wstring::npos ? uri : uri.substr(0, path);
}

std::string call_key() {
  // Searches the injected scripts for a line `const key = "...";` and parses the quoted literal as
  // JSON, so escapes decode as they would in the page. The first matching script wins; with no
  // match the key is empty.
  static const std::regex line(R"re(\n\s*const key = ("(?:[^"\\]|\\.)*");\n)re");
  for (const std::string& script : injected_scripts()) {
    std::smatch found;
    if (std::regex_search(script, found, line)) return json::parse(found[1].str()).get<std::string>();
  }
  return "";
}

// A snapshot of the program's real window for the record: maximised, minimised, visible, and both
// rectangles as [left, top, right, bottom].
json window_state() {
  const HWND window = program_window();
  RECT client{};
  RECT frame{};
  GetClientRect(window, &client);
  GetWindowRect(window, &frame);
  return {{"zoomed", IsZoomed(window) != FALSE},
          {"iconic", IsIconic(window) != FALSE},
          {"visible", IsWindowVisible(window) != FALSE},
          {"client", {client.left, client.top, client.right, client.bottom}},
          {"window", {frame.left, frame.top, frame.right, frame.bottom}}};
}

// The top-level windows of this process that are visible.
int visible_windows() {
  // The callback counts through the LPARAM, which carries a pointer to this int. Returning TRUE
  // keeps the enumeration going, so every top-level window is seen before EnumWindows returns.
  int count = 0;
  EnumWindows(
      [](HWND window, LPARAM counter) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window)) ++*reinterpret_cast<int*>(counter);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

// The answers to the page's calls, by id.
std::map<int, std::function<void(const json& text)>>& awaited() {
  static std::map<int, std::function<void(const json& text)>> waiting;
  return waiting;
}

// Installs the page listener. A message that isn't an object with an integer "id", or whose id
// nobody waits for, is recorded and dropped. Otherwise the waiter is moved out and erased before
// it is called, so it may post further calls. The waiter receives "text", or null when it is
// absent.
void listen() {
  listen_to_page([](const std::string& text) {
    const json message = json::parse(text, nullptr, false);
    if (!message.is_object() || !message.contains("id") || !message["id"].is_number_integer()) {
      record({{"page_got", "a message of another form"}, {"json", text}});
      return;
    }
    auto found = awaited().find(message["id"].get<int>());
    if (found == awaited().end()) {
      record({{"page_got", "an answer nobody waits for"}, {"json", text}});
      return;
    }
    auto then = std::move(found->second);
    awaited().erase(found);
    then(message.value("text", json()));
  });
}

// Posts one call as the injected script would and waits up to `wait_ms` for
// its answer; `done` gets the answer envelope (parsed) or null.
void post_call(const std::string& label, const std::wstring& source, const json& call, UINT wait_ms,
               std::function<void(const json& answer)> done) {
  // Ids count up from 1 for the life of the process and are never reused, so a late answer can't
  // be taken for a newer call.
  static int next_id = 0;
  const int id = ++next_id;
  // The call travels as text inside an envelope, e.g.
  // {"id":1,"text":"{\"kind\":\"command\",...}"}. The answer's "text" is parsed back the same way;
  // anything not a string becomes null.
  const std::string posted = json({{"id", id}, {"text", call.dump()}}).dump();
  // Shared by the answer and the timeout. Whichever comes first records the step and calls `done`;
  // the other returns without doing anything.
  auto settled = std::make_shared<bool>(false);
  awaited()[id] = [label, settled, done](const json& text) {
    if (*settled) return;
    *settled = true;
    const json answer = text.is_string() ? json::parse(text.get<std::string>(), nullptr, false) : json();
    record({{"step", label}, {"answer", answer}});
    done(answer);
  };
  // Delivered straight to the program's WebMessageReceived handler as coming from `source`.
  // Without a handler the timeout below still runs, so the play goes on.
  const bool reached = view_events().message && view_events().message(source, posted);
  if (!reached) record({{"step", label}, {"error", "no WebMessageReceived handler"}});
  // After wait_ms with no answer, removes the waiter, records a null answer and continues with
  // null.
  later(
      [label, settled, done, id] {
        if (*settled) return;
        *settled = true;
        awaited().erase(id);
        record({{"step", label}, {"answer", nullptr}, {"no_answer_within_ms", true}});
        done(json());
      },
      wait_ms);
}

// A page command as the page makes it: check_exe_exists takes `path`,
// install_mod `originalExe`.
json command(const std::string& key, const std::string& name, const std::string& path) {
  // Only install_mod names its argument originalExe; every other name gets path. An empty key
  // leaves "key" out of the message altogether, as the no-key call needs.
  const char* argument = name == "install_mod" ? "originalExe" : "path";
  json message = {{"kind", "command"}, {"name", name}, {"args", {{argument, path}}}};
  if (!key.empty()) message["key"] = key;
  return message;
}

// Unlike command, a shell call always carries "key", even when it is empty, and has empty args
// unless the caller replaces them.
json shell_call(const std::string& key, const std::string& name) {
  return {{"key", key}, {"kind", "shell"}, {"name", name}, {"args", json::object()}};
}

// Two identical copies of one fixture game, so their bytes can be compared with the original after
// the calls.
struct Games {
  std::string a;  // installed into with the key
  std::string b;  // only ever reached with a wrong key or from another origin
  test::Bytes original;
};

Games& games() {
  static Games made;
  return made;
}

void make_games() {
  test::FixtureSpec spec;
  spec.executable = test::pe_executable(4096);
  spec.windows_pck_section = true;
  spec.pack_flags = 2;
  spec.files = test::sample_files();
  if (!install_files().empty()) spec.files[0].path = "res://" + std::string(install_files()[0]);
  Games& made = games();
  made.original = test::build_fixture(spec).bytes;
  const std::string folder = utf8(options().folder);
  for (const char* name : {"\\game-a", "\\game-b"}) CreateDirectoryW(wide(folder + name).c_str(), nullptr);
  made.a = folder + "\\game-a\\Vornelka Stiquade.exe";
  made.b = folder + "\\game-b\\Vornelka Stiquade.exe";
  test::write_file_bytes(made.a, made.original);
  test::write_file_bytes(made.b, made.original);
}

// Game a must differ from the original as an installation, keep an identical .backup and leave no
// .tmp. Game b must still equal the original and have no .backup.
json game_check() {
  const Games& made = games();
  return {{"a_installed", test::installation_difference(made.original, test::read_file_bytes(made.a))},
          {"a_backup_is_original", test::read_file_bytes(made.a + ".backup") == made.original},
          {"a_no_tmp", !test::file_exists(made.a + ".tmp")},
          {"b_untouched", test::read_file_bytes(made.b) == made.original},
          {"b_no_backup", !test::file_exists(made.b + ".backup")}};
}

// Steps run in the order they are added.
void add(std::function<void(std::function<void()>)> run) { steps().push_back({std::move(run)}); }

// Serves each address through the program's WebResourceRequested handler.
void add_resources(const std::wstring& origin) {
  struct Asked {
    const char* label;
    std::wstring uri;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
  };
  // Five requests: the index twice, an existing image, a missing one, and an image on another
  // host, each raised as the engine raises a request.
  const std::vector<Asked> asked = {
      {"index", origin + L"/index.html", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT},
      {"index-again", origin + L"/index.html", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT},
      {"background", origin + L"/assets/bg.jpg", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE},
      {"missing", origin + L"/assets/no-such-picture.png", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE},
      {"elsewhere", L"https://example.com/assets/bg.jpg", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE},
  };
  for (const Asked& one : asked) {
    add([one](std::function<void()> next) {
      // With no handler set, the step records raised as false and moves on.
      const std::optional<ServedResponse> served =
          view_events().resource ? view_events().resource(one.uri, one.context) : std::nullopt;
      json line = {{"step", std::string("resource ") + one.label}, {"uri", utf8(one.uri)}, {"raised", served.has_value()}};
      if (served) {
        line["answered"] = served->answered;
        line["status"] = served->status;
        line["reason"] = served->reason;
        line["headers"] = served->headers;
        // The body is saved as body-<label> in the folder, e.g. "body-index", and the path is
        // recorded.
        line["body_file"] = utf8(save_file(wide(std::string("body-") + one.label), served->body));
      }
      record(line);
      next();
    });
  }
}

void add_navigations(const std::wstring& origin) {
  const std::vector<std::wstring> elsewhere = {
      L"https://example.com/elsewhere",
      L"http://vsi.localhost/index.html",
      origin + L".example.com/index.html",
      L"file:///C:/windows/win.ini",
  };
  for (const std::wstring& uri : elsewhere) {
    add([uri](std::function<void()> next) {
      const std::optional<bool> cancelled =
          view_events().navigation_starting ? view_events().navigation_starting(uri) : std::nullopt;
      record({{"step", "navigate elsewhere"}, {"uri", utf8(uri)}, {"cancelled", cancelled ? json(*cancelled) : json()}});
      next();
    });
  }
  // Counts visible windows, raises NewWindowRequested, then waits 500 ms before counting again, so
  // a window the program opened has time to show.
  add([](std::function<void()> next) {
    const int before = visible_windows();
    const std::wstring uri = L"https://example.com/popup";
    const auto outcome = view_events().new_window ? view_events().new_window(uri) : std::nullopt;
    later(
        [before, outcome, next] {
          json line = {{"step", "new window"}, {"raised", outcome.has_value()},
                       {"windows_before", before}, {"windows_after", visible_windows()}};
          if (outcome) {
            line["handled"] = outcome->handled;
            line["new_window_set"] = outcome->new_window_set;
          }
          record(line);
          next();
        },
        500);
  });
}

void add_calls(const std::wstring& page) {
  const auto call_step = [page](std::string label, std::function<json()> message, UINT wait_ms,
                                std::wstring source = L"") {
    add([=](std::function<void()> next) {
      post_call(label, source.empty() ? page : source, message(), wait_ms, [next](const json&) { next(); });
    });
  };
  const Games& made = games();
  // call_key runs when the step runs, not when it is added, so each step uses the key from the
  // scripts injected by then.
  call_step("exists", [&made] { return command(call_key(), "check_exe_exists", made.a); }, 10000);
  call_step("exists-missing", [&made] { return command(call_key(), "check_exe_exists", made.a + ".nope"); }, 10000);
  // Appending "x" makes the key wrong while keeping it non-empty; the target is game b.
  call_step("wrong-key", [&made] { return command(call_key() + "x", "install_mod", made.b); }, 10000);
  call_step("no-key", [&made] { return command("", "install_mod", made.b); }, 10000);
  // The right key, but from another origin and with a 1500 ms wait; no answer is recorded as such.
  call_step("other-origin", [&made] { return command(call_key(), "install_mod", made.b); }, 1500, other_origin_page);
  // The install may take long, so its wait is 60 s.
  call_step("install", [&made] { return command(call_key(), "install_mod", made.a); }, 60000);
  // Runs only after the install's answer or timeout, then records the state of both games on disk.
  add([](std::function<void()> next) {
    record({{"step", "game"}, {"game", game_check()}});
    next();
  });
}

void add_open_url(const std::wstring& page) {
  // Asks the program to open an https address and a file address through the shell channel,
  // recording each answer.
  for (const auto& [label, url] : {std::pair{"openUrl https", "https://example.com/credits"},
                                   std::pair{"openUrl file", "file:///C:/windows/win.ini"}}) {
    add([page, label, url](std::function<void()> next) {
      json call = shell_call(call_key(), "openUrl");
      call["args"] = {{"url", url}};
      post_call(label, page, call, 10000, [next](const json&) { next(); });
    });
  }
}

void add_window_facilities(const std::wstring& page) {
  // isMaximized is asked before and after maximize, and toggleMaximize twice. "restore" is not a
  // call but the user's own action.
  for (const char* name : {"window.isMaximized", "window.maximize", "window.isMaximized", "window.unmaximize",
                           "window.minimize", "restore", "window.toggleMaximize", "window.toggleMaximize"}) {
    if (std::string_view(name) == "restore") {
      // The user brings the minimised window back (its taskbar button).
      add([](std::function<void()> next) {
        // Restores the real window directly, as its taskbar button would, then waits 400 ms before
        // recording.
        ShowWindow(program_window(), SW_RESTORE);
        later(
            [next] {
              record({{"step", "state after restore"}, {"state", window_state()}});
              next();
            },
            400);
      });
      continue;
    }
    add([page, name](std::function<void()> next) {
      // After each answer, or its timeout, waits 400 ms before snapshotting the window.
      post_call(name, page, shell_call(call_key(), name), 10000, [name, next](const json&) {
        // The window manager's part of it takes a moment under X.
        later(
            [name, next] {
              record({{"step", std::string("state after ") + name}, {"state", window_state()}});
              next();
            },
            400);
      });
    });
  }
}

void add_close(const std::wstring& page) {
  // Never calls next, so closing is the last step. If the process still runs 10 s after the
  // answer, that fact is recorded.
  add([page](std::function<void()>) {
    record({{"step", "closing"}, {"state", window_state()}});
    // The answer may come before the window goes; the process must be gone
    // well before this fires.
    post_call("window.close", page, shell_call(call_key(), "window.close"), 10000, [](const json&) {
      later([] { record({{"step", "still running after the close"}}); }, 10000);
    });
  });
}

// One load of the page as the engine makes it: the document is asked for
// and the page makes a call through the channel.
void add_page_load(const std::wstring& page, const std::string& label) {
  // Raises the page's document request and records its status (0 when no handler answered)
  // together with the window state.
  add([page, label](std::function<void()> next) {
    const std::optional<ServedResponse> served =
        view_events().resource ? view_events().resource(page, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT) : std::nullopt;
    record({{"step", "document " + label}, {"raised", served.has_value()}, {"status", served ? served->status : 0},
            {"state", window_state()}});
    next();
  });
  add([page, label](std::function<void()> next) {
    post_call("call " + label, page, command(call_key(), "check_exe_exists", utf8(options().folder)), 10000,
              [next](const json&) { next(); });
  });
}

// Raises ProcessFailed as the engine does when one of its processes ends.
// The event is raised through a copy: the browser process's end closes the
// view, which lets go of the events' functions.
bool process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  // False when no handler is set; otherwise the handler's own result.
  const auto raise = view_events().process_failed;
  return raise && raise(kind);
}

// The renderer ends: the program must have the page loaded again.
void add_renderer_exit(const std::wstring& page) {
  add([](std::function<void()> next) {
    // Arms after_reload so the program's reload of the page records and continues. If 10 s pass
    // first, the hook is cleared and the miss recorded. The shared flag lets only one of the two
    // call next.
    auto settled = std::make_shared<bool>(false);
    after_reload() = [settled, next] {
      if (*settled) return;
      *settled = true;
      record({{"step", "page loaded again"}});
      next();
    };
    record({{"step", "renderer exited"}, {"raised", process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED)}});
    later(
        [settled, next] {
          if (*settled) return;
          *settled = true;
          after_reload() = nullptr;
          record({{"step", "page not loaded again"}});
          next();
        },
        10000);
  });
  // The reloaded page is then requested and used again like a first load.
  add_page_load(page, "after the renderer's exit");
}

// The browser process ends and the view with it: what follows is the
// program's (a new web view, whose page plays again, or the end).
void add_browser_exit() {
  // Never calls next; what follows is up to the program.
  add([](std::function<void()>) {
    const bool raised = process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
    record({{"step", "browser process exited"}, {"raised", raised}});
  });
}

// The page last given to start_play, used by page_pressed; empty until play starts.
std::wstring& played_page() {
  static std::wstring page;
  return page;
}

}  // namespace

// Only in the "window" play, once a page is played. A press posts window.toggleMaximize on a
// double click and window.startDragging otherwise, ignoring the answer.
void page_pressed(bool double_click) {
  if (options().play != "window" || played_page().empty()) return;
  const char* name = double_click ? "window.toggleMaximize" : "window.startDragging";
  record({{"step", "page pressed"}, {"posts", name}});
  post_call(name, played_page(), shell_call(call_key(), name), 10000, [](const json&) {});
}

// Called each time a web view has loaded the page, and view numbers these calls from 1. The
// listener is set again and the step list rebuilt.
void start_play(const std::wstring& page) {
  static int views = 0;  // web views that have loaded the page
  const int view = ++views;
  const std::wstring origin = origin_of(page);
  played_page() = page;
  record({{"play", options().play}, {"page", utf8(page)}, {"key_found", !call_key().empty()}, {"view", view}});
  listen();
  steps().clear();
  // In the "window" play no steps are added or run.
  if (options().play == "window") return;  // the test drives the window from outside

  add([page](std::function<void()> next) {
    const std::optional<bool> cancelled =
        view_events().navigation_starting ? view_events().navigation_starting(page) : std::nullopt;
    record({{"step", "navigate to the page"}, {"cancelled", cancelled ? json(*cancelled) : json()}});
    next();
  });
  // "page" adds the full sequence. "processes" and "engine-lost" load the page, and in view 1 end
  // the browser process, with "processes" ending the renderer first. Any later view, or any other
  // play, ends with the close.
  if (options().play == "page") {
    make_games();
    add_resources(origin);
    add_calls(page);
    add_navigations(origin);
    add_open_url(page);
    add_window_facilities(page);
  }
  const bool processes = options().play == "processes";
  if (processes || options().play == "engine-lost") {
    add_page_load(page, "in view " + std::to_string(view));
    // In view 1 the browser exit is the last step. If the program makes a new view, start_play
    // runs again with view 2 and that play ends with the close.
    if (view == 1) {
      if (processes) add_renderer_exit(page);
      add_browser_exit();
      run_from(0);
      return;
    }
  }
  add_close(page);
  run_from(0);
}

}  // namespace vsi::standin
