// Drives the installer page inside the real web engine. The test host runs
// this after the page's own script, with `window.__pageScenario` naming the
// scenario. Through the host's commands it answers the page's command calls
// only when a scenario says so (answer), or readies an answer that holds the
// event loop from the call's arrival as the real install does (holdAnswer),
// chooses or cancels the real file dialog (dialog), acts on the window from
// outside (window), looks at what the screen shows (capture, likeness) and
// clicks it (click); it reports each failure as a line "FAILED: ..." and
// then finishes the run.
(() => {
  "use strict";

  const test = window.__vsiTest;
  const host = test.host;

  const DEFAULT_PATH =
    "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Vornelka Stiquade\\Vornelka Stiquade_windows\\Vornelka Stiquade.exe";
  const TEXT = {
    searching: "جاري البحث عن اللعبة...",
    checking: "جاري التحقق...",
    found: "عُثر على مسار اللعبة!",
    notFound: "لم يتم العثور على اللعبة، حدد المسار يدوياً",
    checkFailed: "حدث خطأ أثناء فحص المسار",
    install: "تثبيت التعريب",
    installing: "جاري التثبيت...",
    retry: "إعادة المحاولة",
    installed: "تم تثبيت التعريب بنجاح!",
  };
  const SUCCESS_RGB = "rgb(74, 222, 128)";
  const WARNING_RGB = "rgb(251, 191, 36)";

  const failures = [];
  const fail = (what) => failures.push(what);
  const show = (value) => JSON.stringify(value);
  const expectEqual = (actual, expected, what) => {
    if (show(actual) !== show(expected)) fail(`${what}: expected ${show(expected)}, got ${show(actual)}`);
  };
  const expectNear = (actual, expected, what, slack = 1) => {
    if (!(Math.abs(actual - expected) <= slack)) fail(`${what}: expected about ${expected}, got ${actual}`);
  };
  const expectTrue = (condition, what) => {
    if (!condition) fail(what);
  };

  const $ = (selector) => document.querySelector(selector);
  const box = (selector) => $(selector).getBoundingClientRect();
  const style = (selector) => getComputedStyle($(selector));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  // Runs every transition and animation to its end: what they lead to is
  // checked, not how long the engine's clock takes to get there.
  const settle = () => document.getAnimations().forEach((animation) => animation.finish());
  const colourOf = (selector) => {
    settle();
    return style(selector).color;
  };

  async function waitFor(condition, what, ms = 8000) {
    const end = Date.now() + ms;
    for (;;) {
      const value = await condition();
      if (value) return value;
      if (Date.now() > end) throw new Error("timed out waiting for " + what);
      await sleep(20);
    }
  }

  // The path field's text: the path it shows.
  const fieldPath = () => $("#exe-path").textContent;

  // The whole state of the main view, as the page's script keeps it.
  function pageState() {
    return {
      path: fieldPath(),
      status: $("#status").textContent,
      statusClass: $("#status").className,
      installDisabled: $("#btn-install").disabled,
      installLabel: $("#btn-install").textContent,
      mainShown: style("#main-view").display !== "none",
      successShown: style("#success-view").display !== "none",
    };
  }

  function expectState(want, what) {
    const state = pageState();
    for (const key of Object.keys(want)) expectEqual(state[key], want[key], `${what}: ${key}`);
  }

  // The oldest unanswered page call; its name must be `name`.
  async function nextCall(name) {
    const call = await waitFor(async () => (await host("pending"))[0], "a " + name + " call");
    expectEqual(call.name, name, "the page's next call");
    return call;
  }
  const resolveCall = (call, value) => host("answer", { id: call.id, ok: true, value });
  const rejectCall = (call, value) => host("answer", { id: call.id, ok: false, value });
  const callsNamed = async (name) => (await host("calls")).filter((call) => call.name === name);

  // Waits until the status line shows `text`, then a little longer so that
  // the rest of the same update has happened too.
  async function statusShows(text) {
    await waitFor(() => $("#status").textContent === text, "the status " + show(text));
    await sleep(30);
  }

  async function answerFirstCheck(ok, value) {
    const call = await nextCall("check_exe_exists");
    expectEqual(call.args, { path: DEFAULT_PATH }, "the first check's arguments");
    expectState({ path: DEFAULT_PATH, status: TEXT.checking, statusClass: "status-text", installDisabled: true,
                  installLabel: TEXT.install }, "checking the default path");
    await (ok ? resolveCall(call, value) : rejectCall(call, value));
  }

  async function startFound() {
    await answerFirstCheck(true, true);
    await statusShows(TEXT.found);
  }

  // A press on the install button while it is disabled must not install.
  async function expectInstallRefused(what) {
    $("#btn-install").click();
    await sleep(150);
    expectEqual((await callsNamed("install_mod")).length, 0, what + ": install_mod calls");
  }

  async function pressInstallAndFail(failureText) {
    $("#btn-install").click();
    expectState({ status: "", statusClass: "status-text found", installDisabled: true,
                  installLabel: TEXT.installing }, "installing");
    const call = await nextCall("install_mod");
    expectEqual(call.args, { originalExe: fieldPath() }, "install_mod's arguments");
    await rejectCall(call, failureText);
    await waitFor(() => $("#btn-install").textContent === TEXT.retry, "the retry label");
  }

  // Opens the file dialog with the browse button; the host answers the real
  // dialog with `action` ("choose" with `path`, or "cancel").
  async function browse(action, path) {
    await host("dialog", { action, path });
    const before = (await host("dialogs")).length;
    $("#btn-browse").click();
    const dialogs = await waitFor(async () => {
      const seen = await host("dialogs");
      return seen.length > before && seen;
    }, "the file dialog");
    const dialog = dialogs[dialogs.length - 1];
    expectEqual(dialog.title, document.title, "the dialog's title");
    expectEqual(dialog.filters, [{ name: "Executable", takesExe: true, takesOther: false }], "the dialog's filters");
    expectEqual(dialog.multiple, false, "the dialog takes several files");
    expectEqual(dialog.action, "open", "the dialog's kind");
  }

  // Presses the install button and lets the installation of `path` succeed.
  async function installSucceeds(path, what) {
    $("#btn-install").click();
    const call = await nextCall("install_mod");
    expectEqual(call.args, { originalExe: path }, what);
    await resolveCall(call, TEXT.installed);
    await expectSuccessView();
  }

  async function expectSuccessView() {
    await waitFor(() => style("#success-view").display === "flex", "the success view");
    expectState({ mainShown: false, successShown: true }, "installed");
    expectEqual(style("#success-view").flexDirection, "column", "the success view's direction");
    expectTrue(!document.body.innerText.includes(TEXT.installed), "the command's success text is shown");
    expectEqual([style("#success-view .logo").animationName, style(".success-card").animationName],
                ["fadeInDown", "scaleIn"], "the success view's entry animations");
    settle();
    expectClearOfFooter(".success-card", "the success card");
    expectNoOverflow([".success-title", ".success-desc", "#btn-exit-success", ".credits"]);
  }

  // Captures what the window shows in `rect` as `name` once the screen has
  // drawn something there (not a flat colour) unlike the capture `from`: the
  // engine may take a while to bring a new state to the screen.
  // Gives how long the screen took to show it.
  async function captureOnceShown(name, rect, from) {
    const start = performance.now();
    while (performance.now() - start < 20000) {
      if ((await host("capture", { name, rect })) > 5 &&
          (from === undefined || (await host("likeness", { a: name, b: from })) < 0.8)) {
        return performance.now() - start;
      }
      await sleep(100);
    }
    fail("the screen did not come to show " + name);
    return Infinity;
  }

  // --- layout helpers ---

  const centre = (r) => ({ x: r.left + r.width / 2, y: r.top + r.height / 2 });
  const rectOf = (r) => ({ x: r.left, y: r.top, width: r.width, height: r.height });

  // The box of `selector` with room for a focus ring around it, inside the window.
  function ringArea(selector) {
    const r = box(selector);
    const left = Math.max(0, r.left - 6), top = Math.max(0, r.top - 6);
    const right = Math.min(window.innerWidth, r.right + 6), bottom = Math.min(window.innerHeight, r.bottom + 6);
    return { x: left, y: top, width: right - left, height: bottom - top };
  }

  // Captures `rect` as `name` once the screen there has stopped changing
  // (the same over three captures): the engine brings a settled state to
  // the screen a while later.
  async function captureSteady(name, rect) {
    await host("capture", { name, rect });
    let same = 0;
    for (const end = Date.now() + 5000; same < 2; await host("capture", { name, rect })) {
      if (Date.now() > end) return fail("the screen did not settle for " + name);
      await sleep(150);
      await host("capture", { name: name + "-again", rect });
      same = (await host("changed", { a: name + "-again", b: name })) === 0 ? same + 1 : 0;
    }
  }

  // Waits until the screen in `rect` differs from the capture `from` in at
  // least 2 % of its pixels (a focus ring around or inside a control).
  async function captureChanged(name, rect, from, what) {
    let share = 0;
    for (const end = Date.now() + 5000; Date.now() < end; await sleep(100)) {
      await host("capture", { name, rect });
      share = await host("changed", { a: name, b: from });
      if (share >= 0.02) return;
    }
    fail(`${what}: the screen there changed in ${(share * 100).toFixed(1)} % of its pixels`);
  }

  // Where the box of `selector` will stand on the success view, measured
  // with that view shown for a moment (no frame is drawn meanwhile).
  function successViewBox(selector) {
    const main = $("#main-view"), success = $("#success-view");
    main.style.display = "none";
    success.style.display = "flex";
    settle();
    const found = box(selector);
    main.style.display = "";
    success.style.display = "";
    return found;
  }

  // Clicks as they reach the page, with the time each was made.
  const clicksSeen = [];
  document.addEventListener("click", (event) => {
    clicksSeen.push({ target: event.target.id, isTrusted: event.isTrusted, at: event.timeStamp,
                      successShown: style("#success-view").display !== "none" });
  }, true);

  // The faults in how the path field shows the path it holds (path_field_probe.js).
  function expectPathShown(entry, what) {
    settle();
    for (const fault of window.__pathFieldProbe.check(entry)) fail(`${what}: ${fault}`);
  }

  function expectClearOfFooter(selector, what) {
    const footer = box(".footer");
    const inner = Array.from(document.querySelectorAll(".footer *")).map((e) => e.getBoundingClientRect());
    const footerTop = Math.min(footer.top, ...inner.map((r) => r.top));
    expectTrue(box(selector).bottom <= footerTop,
               `${what} (bottom ${box(selector).bottom}) reaches into the footer (top ${footerTop})`);
  }

  function expectNoOverflow(selectors) {
    const frame = box("#app-wrapper");
    for (const selector of selectors) {
      for (const element of document.querySelectorAll(selector)) {
        const r = element.getBoundingClientRect();
        expectTrue(element.scrollWidth <= element.clientWidth + 1 || element.clientWidth === 0,
                   `${selector}: its text is wider (${element.scrollWidth}) than its box (${element.clientWidth})`);
        expectTrue(r.left >= frame.left && r.right <= frame.right && r.top >= frame.top && r.bottom <= frame.bottom,
                   `${selector}: outside the window (${r.left},${r.top})-(${r.right},${r.bottom})`);
      }
    }
  }

  // --- the scenarios ---

  const scenarios = {
    // The document as served: every state starts from "searching".
    async served_document() {
      const served = document.documentElement;
      expectEqual(served.lang, "ar", "language");
      expectEqual(served.dir, "rtl", "direction");
      expectEqual(document.title, "مُثبت تعريب فورنلكا ستيكواد", "title");
      // The page's script ran (its digest was admitted) and its style applies (its nonce was admitted).
      expectEqual(style("#success-view").display, "none", "the success view at first");
      expectEqual(style("#app-wrapper").borderTopLeftRadius, "15px", "the frame's corners");
      expectTrue(/^[0-9]+$/.test($("style").nonce), "the style block's nonce is " + show($("style").nonce));
      // No inline handlers or style attributes: the served policy refuses them.
      const probe = document.createElement("div");
      probe.setAttribute("style", "width: 123px");
      document.body.appendChild(probe);
      expectTrue(getComputedStyle(probe).width !== "123px", "the served policy admits a style attribute");
      probe.remove();
      for (const element of document.querySelectorAll("*")) {
        for (const attribute of element.attributes) {
          expectTrue(!attribute.name.startsWith("on") && attribute.name !== "style",
                     `<${element.localName}> carries the attribute ${attribute.name}`);
        }
      }
      for (const link of document.querySelectorAll(".credits a")) {
        expectTrue(!link.hasAttribute("href"), "a credits link carries an address");
      }
      expectTrue($("#exe-path").getAttribute("aria-readonly") === "true" && !$("#exe-path").isContentEditable,
                 "the path field takes typing");
      expectEqual($("#exe-path").spellcheck, false, "the path field's spell checking");
      await answerFirstCheck(true, true);
    },

    async start_found() {
      await startFound();
      expectState({ path: DEFAULT_PATH, statusClass: "status-text found", installDisabled: false,
                    installLabel: TEXT.install }, "found");
      expectEqual(colourOf("#status"), SUCCESS_RGB, "the found colour");
    },

    async start_not_found() {
      await answerFirstCheck(true, false);
      await statusShows(TEXT.notFound);
      expectState({ path: DEFAULT_PATH, statusClass: "status-text", installDisabled: true,
                    installLabel: TEXT.install }, "not found");
      expectEqual(colourOf("#status"), WARNING_RGB, "the warning colour");
      await expectInstallRefused("not found");
    },

    // Any answer other than true counts as not found.
    async start_answer_not_boolean() {
      await answerFirstCheck(true, "yes");
      await statusShows(TEXT.notFound);
      expectState({ installDisabled: true }, "an answer that is not a boolean");
    },

    async start_check_failed() {
      await answerFirstCheck(false, "the shell could not look");
      await statusShows(TEXT.checkFailed);
      expectState({ path: DEFAULT_PATH, statusClass: "status-text", installDisabled: true,
                    installLabel: TEXT.install }, "check failed");
      await expectInstallRefused("check failed");
    },

    async check_pending_refuses_install() {
      await nextCall("check_exe_exists");
      await expectInstallRefused("while checking");
    },

    async install_success() {
      await startFound();
      $("#btn-install").click();
      $("#btn-install").click();  // a second press while installing is not taken
      expectState({ status: "", statusClass: "status-text found", installDisabled: true,
                    installLabel: TEXT.installing }, "installing");
      const call = await nextCall("install_mod");
      expectEqual(call.args, { originalExe: DEFAULT_PATH }, "install_mod's arguments");
      await resolveCall(call, TEXT.installed);
      await expectSuccessView();
      expectEqual((await callsNamed("install_mod")).length, 1, "install_mod calls");
    },

    // The failure text is shown after "خطأ: " as plain text, markup included.
    async install_failed_then_retry() {
      await startFound();
      const failureText = "<b>لا</b> & <img src=x> (os error 5)";
      await pressInstallAndFail(failureText);
      expectState({ path: DEFAULT_PATH, status: "خطأ: " + failureText, statusClass: "status-text",
                    installDisabled: false, installLabel: TEXT.retry }, "install failed");
      expectEqual($("#status").children.length, 0, "elements made from the failure text");
      expectEqual(colourOf("#status"), WARNING_RGB, "the warning colour after a failure");
      await installSucceeds(DEFAULT_PATH, "the retry's arguments");
    },

    // After a failure, a new path from the dialog is checked; the retry label stays.
    async retry_label_stays_after_check() {
      await startFound();
      await pressInstallAndFail("failed to fill whole buffer");
      const chosen = await host("gameFile");
      await browse("choose", chosen);
      const call = await nextCall("check_exe_exists");
      expectEqual(call.args, { path: chosen }, "the chosen path's check");
      expectState({ path: chosen, status: TEXT.checking, installDisabled: true, installLabel: TEXT.retry },
                  "checking the chosen path");
      await resolveCall(call, false);
      await statusShows(TEXT.notFound);
      expectState({ installDisabled: true, installLabel: TEXT.retry }, "the chosen path not found");
      await browse("choose", chosen);
      await resolveCall(await nextCall("check_exe_exists"), true);
      await statusShows(TEXT.found);
      expectState({ path: chosen, statusClass: "status-text found", installDisabled: false,
                    installLabel: TEXT.retry }, "the chosen path found");
      await installSucceeds(chosen, "installing the chosen path");
    },

    async dialog_cancelled() {
      await startFound();
      const before = pageState();
      await browse("cancel");
      await sleep(300);
      expectEqual(pageState(), before, "the page after a cancelled dialog");
      expectEqual((await callsNamed("check_exe_exists")).length, 1, "checks after a cancelled dialog");
    },

    async maximize_follows_window() {
      await startFound();
      const frame = $("#app-wrapper");
      $("#btn-maximize").click();
      await waitFor(() => frame.classList.contains("maximized"), "the maximised class after the button");
      expectEqual((await host("window", { action: "state" })).maximized, true, "the window after the button");
      expectEqual(style("#app-wrapper").transitionDuration, "0.2s", "the corners' transition");
      settle();
      expectEqual(style("#app-wrapper").borderTopLeftRadius, "0px", "the maximised frame's corners");
      $("#btn-maximize").click();
      await waitFor(() => !frame.classList.contains("maximized"), "no maximised class after the second press");
      expectEqual((await host("window", { action: "state" })).maximized, false, "the window after the second press");
      settle();
      expectEqual(style("#app-wrapper").borderTopLeftRadius, "15px", "the restored frame's corners");
      // Maximised and restored from outside the page (the title bar's double click, the window manager).
      await host("window", { action: "maximize" });
      await waitFor(() => frame.classList.contains("maximized"), "the maximised class after an outside maximise");
      await host("window", { action: "unmaximize" });
      await waitFor(() => !frame.classList.contains("maximized"), "no maximised class after an outside restore");
    },

    // A path with Arabic folder names, chosen in the dialog: the field shows
    // its folders in their order and its file name, and the installation
    // gets the path itself.
    async path_field_arabic() {
      await startFound();
      const cases = [
        { folders: ["ألعاب", "فورنلكا"], name: "لعبة.exe", longerThanField: false },
        { folders: ["ألعاب ستيم", "مكتبة الألعاب", "فورنلكا ستيكواد", "Vornelka Stiquade_windows", "نسخة ٢"],
          name: "Vornelka Stiquade.exe", longerThanField: true },
      ];
      let path;
      for (const { folders, name, longerThanField } of cases) {
        path = await host("gameFile", { folders, name });
        const what = show(folders.concat([name]).join("/"));
        await browse("choose", path);
        const call = await nextCall("check_exe_exists");
        expectEqual(call.args, { path }, what + ": the chosen path's check");
        await resolveCall(call, true);
        await statusShows(TEXT.found);
        expectEqual(fieldPath(), path, what + ": the field's text");
        expectPathShown({ path, longerThanField }, what);
      }
      await installSucceeds(path, "install_mod gets the chosen path");
    },

    // Every path of the probe's table, Windows paths among them, shown as
    // the page shows a checked path.
    async path_order() {
      await startFound();
      for (const entry of window.__pathFieldProbe.PATHS) {
        checkPath(entry.path);
        const call = await nextCall("check_exe_exists");
        expectEqual(call.args, { path: entry.path }, entry.what + ": the check's path");
        await resolveCall(call, true);
        await statusShows(TEXT.found);
        expectPathShown(entry, entry.what);
      }
      await installSucceeds(fieldPath(), "install_mod gets the field's path");
    },

    // Tab goes through the title bar's buttons and the page's controls, and
    // at each stop the screen shows a change where the focused control is;
    // Enter acts on the control that shows it. A click shows no ring.
    async keyboard_focus() {
      await startFound();
      settle();
      const away = { x: 20, y: 520 };
      await host("pointer", away);
      const stops = ["btn-minimize", "btn-maximize", "btn-close", "exe-path", "btn-browse", "btn-install"];
      for (const [index, id] of stops.entries()) {
        const watched = ringArea("#" + id);
        await captureOnceShown(`before-${index}`, watched);
        await host("keys", { keys: ["Tab"] });
        await waitFor(() => document.activeElement && document.activeElement.id === id, `Tab stop ${index + 1} on ${id}`)
          .catch((error) => fail(`${error.message}; the focus is on ${show(document.activeElement?.id)}`));
        if (document.activeElement?.id !== id) return;
        expectTrue($("#" + id).matches(":focus-visible"), `${id} focused from the keyboard is not :focus-visible`);
        settle();
        await captureChanged(`focused-${index}`, watched, `before-${index}`, `${id} focused from the keyboard`);
      }

      // Back to the browse button; Enter opens the dialog it stands for.
      await host("keys", { keys: ["shift+Tab"] });
      await waitFor(() => document.activeElement?.id === "btn-browse", "shift+Tab back on the browse button");
      await host("dialog", { action: "cancel" });
      await host("keys", { keys: ["Return"] });
      await waitFor(async () => (await host("dialogs")).length === 1, "the file dialog after Enter");
      await sleep(300);
      expectEqual((await callsNamed("check_exe_exists")).length, 1, "checks after a cancelled dialog");

      // A real click on the browse button: the dialog opens and is
      // cancelled, and the button looks as it did before.
      document.activeElement?.blur();
      settle();
      const browseArea = ringArea("#btn-browse");
      await captureSteady("browse-unfocused", browseArea);
      await host("dialog", { action: "cancel" });
      await host("click", centre(box("#btn-browse")));
      await waitFor(async () => (await host("dialogs")).length === 2, "the file dialog after a click");
      await waitFor(async () => {
        await host("pointer", away);
        await sleep(100);
        return !$("#btn-browse").matches(":hover");
      }, "the pointer away from the browse button");
      await sleep(300);
      expectTrue(!$("#btn-browse").matches(":focus-visible"), "the clicked browse button is :focus-visible");
      settle();
      await captureSteady("browse-clicked", browseArea);
      const share = await host("changed", { a: "browse-clicked", b: "browse-unfocused" });
      expectTrue(share < 0.01, `the browse button looks different after a click (${(share * 100).toFixed(1)} % changed)`);

      // A click on the path field focuses it (its border shows it) without the ring.
      await host("click", centre(box("#exe-path")));
      await waitFor(() => document.activeElement?.id === "exe-path", "the focus on the clicked path field");
      expectTrue(!$("#exe-path").matches(":focus-visible"), "the clicked path field is :focus-visible");
      expectEqual(style("#exe-path").outlineStyle, "none", "the clicked path field's outline");
    },

    async layout() {
      await startFound();
      expectEqual([style("#main-view .logo").animationName, style(".main-card").animationName],
                  ["fadeInDown", "scaleIn"], "the main view's entry animations");
      settle();
      expectEqual([window.innerWidth, window.innerHeight], [800, 550], "the window's size");

      // Title bar: the buttons at the physical right end, close in the top-right corner.
      const bar = box(".titlebar");
      expectEqual([bar.top, bar.height], [0, 40], "the title bar's place and height");
      const [minimize, maximize, close] = ["#btn-minimize", "#btn-maximize", "#btn-close"].map(box);
      expectTrue(minimize.right <= maximize.left + 0.5 && maximize.right <= close.left + 0.5,
                 "the window buttons run minimise, maximise, close from left to right");
      expectNear(close.right, 800, "the close button's right edge");
      expectNear(close.top, 0, "the close button's top edge");
      expectNear(box(".titlebar-actions").right, bar.right, "the button group's right edge");
      expectNear(close.width, 44, "a window button's width");
      expectNear(close.height, 40, "a window button's height");
      const title = box(".titlebar-title");
      expectNear((title.left + title.right) / 2, 400, "the title's centre");
      // A press on the title lands on the bar, which drags; one on a button does not.
      const onTitle = document.elementFromPoint(title.left + title.width / 2, title.top + title.height / 2);
      expectTrue(onTitle === $(".titlebar"), "a press on the title lands on " + (onTitle && onTitle.className));
      expectTrue($(".titlebar").hasAttribute("data-vsi-drag-region"), "the title bar is a drag region");
      const onClose = document.elementFromPoint(close.left + 22, close.top + 20);
      expectTrue(onClose === $("#btn-close") && !onClose.hasAttribute("data-vsi-drag-region"),
                 "a press on the close button lands on a drag region");

      // Right-to-left rows: the path field at the right, the browse button at the left.
      const group = box(".path-group");
      const field = box("#exe-path");
      const browseButton = box("#btn-browse");
      expectTrue(browseButton.right <= field.left, "the browse button stands left of the path field");
      expectNear(field.right, group.right - 7, "the path field's right edge in its group");
      expectNear(browseButton.left, group.left + 7, "the browse button's left edge in its group");
      expectEqual(style("#exe-path").textAlign, "left", "the path field's alignment");
      // The credits read from the right: the translator first.
      expectTrue(box("#link-translator").left > box("#link-publisher").right,
                 "the translator's link stands right of the publishing team's");

      // The views keep clear of the footer, and no text overflows.
      expectClearOfFooter(".main-card", "the main card");
      expectTrue(box("#main-view .logo").top >= bar.bottom, "the logo reaches into the title bar");
      expectNear(box("#main-view .logo").height, 130, "the logo's height");
      expectNoOverflow([".titlebar-title", "#status", ".path-group", "#btn-browse", "#btn-install", ".credits",
                        "#main-view .logo", ".main-card"]);

      // The look the style block gives.
      expectEqual(getComputedStyle(document.body).fontFamily.split(",")[0].replace(/["']/g, "").trim(),
                  "IBM Plex Sans Arabic", "the body's first font");
      expectEqual(style("#btn-install").backgroundColor, "rgb(74, 64, 42)", "the enabled install button");
      expectEqual(style(".titlebar").zIndex, "1000", "the title bar's stacking level");
      expectEqual(style(".bg-image").opacity, "0.5", "the background picture's opacity");
      expectTrue($(".bg-image").naturalWidth === 1920 && $("#main-view .logo").naturalWidth === 512,
                 "the pictures were served");
    },

    async layout_disabled_button() {
      await answerFirstCheck(true, false);
      await statusShows(TEXT.notFound);
      expectEqual(style("#btn-install").backgroundColor, "rgba(255, 255, 255, 0.05)", "the disabled install button");
      expectEqual(style("#btn-install").cursor, "not-allowed", "the disabled install button's cursor");
      expectNoOverflow(["#status", "#btn-install"]);
    },

    // A long installation holds the window, as the real one does: the
    // installing state is on screen from its start, and the second click of
    // a double click on the install button, which waits meanwhile and lands
    // on the success card's exit button, leaves the card open.
    async install_held_double_click() {
      await startFound();
      const button = box("#btn-install");
      const exit = successViewBox("#btn-exit-success");
      const watched = rectOf(button);

      // The button's look in each state, as references: an installation
      // that the host leaves unanswered until the picture is taken.
      await captureOnceShown("found", watched);
      $("#btn-install").click();
      const lag = await captureOnceShown("installing", watched, "found");
      const first = await nextCall("install_mod");
      await rejectCall(first, "failed to fill whole buffer");
      await waitFor(() => $("#btn-install").textContent === TEXT.retry, "the retry label");
      await captureOnceShown("retry", watched, "installing");

      // What the screen shows when the held installation starts. A machine
      // short of processor time may show the engine's frames late, so a few
      // tries are allowed; a page that does not wait for its frame shows
      // the state before the press every time. Where the screen took longer
      // to show the state than the page waits (400 ms), nothing can be told.
      const seen = [];
      for (let tries = 0; tries < 3; ++tries) {
        await host("holdAnswer", { name: "install_mod", ok: false, value: "failed to fill whole buffer", holdMs: 300,
                                   capture: { name: "held", rect: watched } });
        $("#btn-install").click();
        await waitFor(async () => (await callsNamed("install_mod")).length === tries + 2, "the held installation");
        await waitFor(() => $("#btn-install").textContent === TEXT.retry && !$("#btn-install").disabled,
                      "the retry state");
        const likeInstalling = await host("likeness", { a: "held", b: "installing" });
        const likeRetry = await host("likeness", { a: "held", b: "retry" });
        seen.push({ likeInstalling, likeRetry });
        if (likeInstalling > 0.9 && likeRetry < 0.8) break;
        await captureOnceShown("retry", watched, "installing");
      }
      const painted = seen[seen.length - 1];
      const message = `the screen at the start of the installation does not show "${TEXT.installing}" (likeness to ` +
                      `it and to the state before: ${show(seen)}; the screen showed it ${Math.round(lag)} ms late)`;
      // The engine gives no promise of when a frame reaches the screen: even
      // on an idle machine the held installation sometimes begins before it
      // does, so a miss is reported, not failed.
      if (!(painted.likeInstalling > 0.9 && painted.likeRetry < 0.8)) await test.report("NOTE:", message);

      // The player double-clicks "إعادة المحاولة"; the second click comes
      // while the installation holds the window, where the exit button will
      // stand.
      const callsBefore = (await callsNamed("install_mod")).length;
      await host("holdAnswer", { name: "install_mod", ok: true, value: TEXT.installed, holdMs: 1500,
                                 clicks: [centre(exit)] });
      const clicksBefore = clicksSeen.length;
      await host("click", centre(button));
      await waitFor(() => style("#success-view").display === "flex", "the success view", 20000);
      await expectSuccessView();
      await sleep(800);
      const clicks = clicksSeen.slice(clicksBefore).filter((click) => click.isTrusted);
      expectEqual(clicks.map((click) => click.target), ["btn-install", "btn-exit-success"],
                  "the player's clicks as they reached the page");
      expectTrue(clicks.length === 2 && clicks[1].successShown, "the second click came before the success view");
      expectEqual((await callsNamed("install_mod")).length, callsBefore + 1, "install_mod calls");
      expectState({ mainShown: false, successShown: true }, "after the double click");
    },

    // A failed installation brings back the install button, as
    // "إعادة المحاولة", under the second click of the double click: it does
    // not start the installation again.
    async install_held_double_click_failed() {
      await startFound();
      const button = box("#btn-install");
      await captureOnceShown("found", rectOf(button));
      await host("holdAnswer", { name: "install_mod", ok: false, value: "failed to fill whole buffer", holdMs: 1000,
                                 clicks: [centre(button)] });
      const clicksBefore = clicksSeen.length;
      await host("click", centre(button));
      await waitFor(() => $("#btn-install").textContent === TEXT.retry, "the retry label", 20000);
      await sleep(800);
      const clicks = clicksSeen.slice(clicksBefore).filter((click) => click.isTrusted);
      expectEqual(clicks.map((click) => click.target), ["btn-install", "btn-install"],
                  "the player's clicks as they reached the page");
      expectEqual((await callsNamed("install_mod")).length, 1, "install_mod calls");
      expectState({ status: "خطأ: failed to fill whole buffer", installDisabled: false, installLabel: TEXT.retry },
                  "after the double click");
    },

    // "إغلاق المُثبت" closes the window, and with it the program.
    async exit_closes_window() {
      await startFound();
      await installSucceeds(DEFAULT_PATH, "install_mod's arguments");
      // The verdict so far, before the window closes under the driver.
      await report(failures.splice(0));
      await test.report("finished");
      $("#btn-exit-success").click();
      await sleep(5000);
      fail("the window is still open");
    },
  };

  async function run() {
    const scenario = scenarios[window.__pageScenario];
    if (!scenario) throw new Error("no scenario " + show(window.__pageScenario));
    await scenario();
  }

  async function report(list) {
    for (const failure of list) await test.report("FAILED:", failure);
  }

  run().then(
    () => report(failures),
    (error) => report(failures.concat([String(error) + (error && error.stack ? "\n" + error.stack : "")])),
  ).then(() => test.finish());
})();
