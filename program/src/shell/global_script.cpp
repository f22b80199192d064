/*
 * Builds the injected script as one text. shell_global_script writes the per-launch key, the
 * global's name, the drag attribute name and the backend's post expression as constants at the
 * head of a strict arrow function that is called at once, then appends the shared body, which uses
 * those names. Each text value goes through js_string, so it lands in the script as a quoted JSON
 * string literal. The post expression is pasted in unquoted, as code. The body turns every call
 * into {key, kind, name, args}, posts it, and settles the page's promise from the answer's ok,
 * value or error.
 */
#include "shell/global_script.h"

#include <nlohmann/json.hpp>

#include "shell/webview_shell.h"

namespace vsi {
namespace {

// Everything the page could replace later (JSON, Promise, Element) is taken
// at document start, before any script of the page has run.
constexpr std::string_view script_body = R"js(
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const PromiseType = Promise;
  const ElementType = Element;
  const describe = (error) => String(error && error.message !== undefined ? error.message : error);

  const call = (kind, name, args) => new PromiseType((resolve, reject) => {
    let text;
    try {
      text = stringify({ key, kind, name, args: args === undefined ? {} : args });
    } catch (error) {
      reject(describe(error));
      return;
    }
    post(text).then((reply) => {
      let answer;
      try {
        answer = parse(reply);
      } catch (error) {
        reject('the shell gave no answer');
        return;
      }
      if (answer !== null && answer.ok === true) resolve(answer.value);
      else reject(answer === null ? 'the shell gave no answer' : answer.error);
    }, (error) => reject(describe(error)));
  });
  const shell = (name, args) => call('shell', name, args);

  const facilities = Object.freeze({
    invoke: (name, args) => call('command', name, args),
    window: Object.freeze({
      isMaximized: () => shell('window.isMaximized'),
      minimize: () => shell('window.minimize'),
      maximize: () => shell('window.maximize'),
      unmaximize: () => shell('window.unmaximize'),
      close: () => shell('window.close'),
    }),
    dialog: Object.freeze({
      open: (options) => shell('dialog.open', options === undefined ? {} : options),
    }),
    openUrl: (url) => shell('openUrl', { url }),
  });
  Object.defineProperty(window, globalName, {
    value: facilities, writable: false, enumerable: false, configurable: false,
  });

  // Nothing dropped on the window is opened in it (a file, a link, the
  // page's own pictures): unless the page takes a drop itself, the drop is
  // refused.
  const refuseDrop = (event) => {
    if (!event.defaultPrevented) event.preventDefault();
  };
  window.addEventListener('dragover', refuseDrop);
  window.addEventListener('drop', refuseDrop);

  // A left press on an element that itself carries the attribute moves the
  // window; the second press of a double click maximises or restores it.
  window.addEventListener('mousedown', (event) => {
    const target = event.target;
    if (event.button !== 0 || !(target instanceof ElementType) || !target.hasAttribute(dragAttribute)) return;
    shell(event.detail === 2 ? 'window.toggleMaximize' : 'window.startDragging').catch(() => {});
  }, true);
)js";

std::string js_string(std::string_view text) {
  // Dumped with no indent and without ASCII escaping, this gives one quoted literal on one line.
  // With the replace handler, invalid UTF-8 becomes U+FFFD instead of throwing, so an odd byte
  // cannot stop the script from being built.
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string shell_global_script(std::string_view call_key, std::string_view post_expression) {
  std::string script = "(() => {\n  'use strict';\n";
  script += "  const key = " + js_string(call_key) + ";\n";
  script += "  const globalName = " + js_string(shell_global_object) + ";\n";
  script += "  const dragAttribute = " + js_string(shell_drag_region_attribute) + ";\n";
  // The parentheses make the whole expression, whatever operators it holds, the one value bound to
  // post.
  script += "  const post = (" + std::string(post_expression) + ");\n";
  script += script_body;
  script += "})();\n";
  return script;
}

}  // namespace vsi
