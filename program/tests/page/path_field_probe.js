// Where the installer page's path field shows each part of a path, measured
// in the engine's own layout: the client rectangles of ranges over each
// name and each separator of the path as the field holds it. Loaded into
// the page by the WebKitGTK page tests (with page_driver.js) and by the
// page check in headless chromium (the Windows engine), so both engines
// answer for the same paths by the same rule.
//
//   window.__pathFieldProbe.PATHS   [{what, path, longerThanField}]: the
//                                   paths to show
//   window.__pathFieldProbe.check({path, longerThanField})
//                                   the faults in how the field shows `path`
//                                   (empty when none); longerThanField: the
//                                   path must overflow the field, so that
//                                   what it cuts is tested
(() => {
  "use strict";

  const DEFAULT_PATH =
    "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Vornelka Stiquade\\Vornelka Stiquade_windows\\Vornelka Stiquade.exe";

  const PATHS = [
    { what: "Latin", path: "/home/player/Games/Vornelka Stiquade/Vornelka Stiquade.exe" },
    { what: "one Arabic folder", path: "/home/player/ألعاب/Vornelka Stiquade/Vornelka Stiquade.exe" },
    { what: "two Arabic folders in a row",
      path: "/home/player/guigame/ألعاب/فورنلكا ستيكواد/Vornelka Stiquade.exe" },
    { what: "an Arabic file name", path: "/tmp/ألعاب/فورنلكا/لعبة.exe" },
    { what: "backslashes, Arabic names and digits", path: "D:\\ألعاب\\فورنلكا ستيكواد\\نسخة ٢\\Game 2.exe" },
    { what: "a short Latin path", path: "C:\\Game.exe" },
    { what: "the default path", path: DEFAULT_PATH, longerThanField: true },
  ];

  const isSeparator = (text) => /^[\\/]+$/.test(text);

  // The text nodes under `element` with the offset of each in its text.
  function textNodes(element) {
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    const nodes = [];
    let at = 0;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      nodes.push({ node, from: at });
      at += node.data.length;
    }
    return nodes;
  }

  // A range over the characters [from, to) of `element`'s text.
  function rangeOver(nodes, from, to) {
    const range = document.createRange();
    const start = nodes.find((n) => from < n.from + n.node.data.length);
    const end = nodes.find((n) => to <= n.from + n.node.data.length);
    range.setStart(start.node, from - start.from);
    range.setEnd(end.node, to - end.from);
    return range;
  }

  // The box around every rectangle of a range.
  function boundsOf(range) {
    const rects = Array.from(range.getClientRects()).filter((r) => r.width > 0);
    if (rects.length === 0) return null;
    return {
      left: Math.min(...rects.map((r) => r.left)), right: Math.max(...rects.map((r) => r.right)),
      top: Math.min(...rects.map((r) => r.top)), bottom: Math.max(...rects.map((r) => r.bottom)),
    };
  }

  // The part of the field that holds its text: inside its border and padding.
  function shownArea(field) {
    const r = field.getBoundingClientRect();
    const style = getComputedStyle(field);
    const left = r.left + field.clientLeft + parseFloat(style.paddingLeft);
    const top = r.top + field.clientTop + parseFloat(style.paddingTop);
    return { left, top, right: r.left + field.clientLeft + field.clientWidth - parseFloat(style.paddingRight),
             bottom: r.top + field.clientTop + field.clientHeight - parseFloat(style.paddingBottom) };
  }

  const show = (value) => JSON.stringify(value);
  const at = (b) => `${b.left.toFixed(1)}-${b.right.toFixed(1)}`;

  function check({ path, longerThanField = false }) {
    const field = document.getElementById("exe-path");
    if (field.textContent !== path) return [`the field holds ${show(field.textContent)}`];
    const nodes = textNodes(field);
    const parts = [];
    let from = 0;
    for (const text of path.split(/([\\/]+)/)) {
      if (text !== "") parts.push({ text, box: boundsOf(rangeOver(nodes, from, from + text.length)) });
      from += text.length;
    }
    const faults = [];
    const missing = parts.filter((part) => part.box === null);
    if (missing.length > 0) return [`no place on screen for ${show(missing.map((part) => part.text))}`];

    // Every name and separator left of the next, all on one line.
    for (let i = 1; i < parts.length; ++i) {
      const [before, after] = [parts[i - 1], parts[i]];
      if (!(before.box.right <= after.box.left + 0.5)) {
        faults.push(`${show(before.text)} (${at(before.box)}) does not stand left of ${show(after.text)} ` +
                    `(${at(after.box)})`);
      }
    }
    const first = parts[0].box;
    if (!parts.every((part) => Math.abs(part.box.top - first.top) < 1)) faults.push("the path takes more than one line");

    // The file name whole in view; a path that fits starts at the field's left.
    const area = shownArea(field);
    const name = parts[parts.length - 1];
    if (isSeparator(name.text)) return faults;
    const box = name.box;
    if (!(box.left >= area.left - 0.5 && box.right <= area.right + 0.5 && box.top >= area.top - 0.5 &&
          box.bottom <= area.bottom + 0.5)) {
      faults.push(`the file name ${show(name.text)} (${at(box)}, ${box.top.toFixed(1)}-${box.bottom.toFixed(1)}) ` +
                  `is not inside the field (${at(area)}, ${area.top.toFixed(1)}-${area.bottom.toFixed(1)})`);
    }
    const fits = field.scrollWidth <= field.clientWidth;
    if (longerThanField && fits) faults.push("the path fits the field: what a long path loses is not tested");
    if (fits && Math.abs(first.left - area.left) > 1) {
      faults.push(`a path that fits starts at ${first.left.toFixed(1)}, not at the field's left ` +
                  `(${area.left.toFixed(1)})`);
    }
    return faults;
  }

  window.__pathFieldProbe = Object.freeze({ PATHS, check });
})();
