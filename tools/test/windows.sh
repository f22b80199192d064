#!/usr/bin/env bash
# The Windows build (mingw-w64) and its tests under wine. Needs the Linux
# step before it: the cross build takes the build-time embedders from
# build/linux/tools/embed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build/windows"
host_tools="$root/build/linux/tools/embed"

# Debian ships libbrotli for the build machine only; the Windows build
# compiles the decoder from Debian's source package of it, fetched once with
# apt into a state folder of its own (the machine's apt setup is not changed).
brotli_source() {
  local work="$root/build/debian-source"
  local unpacked="$work/brotli"
  if [[ ! -f "$unpacked/c/include/brotli/decode.h" ]]; then
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources" "$work/download"
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$work/apt/sources/debian.sources"
    else
      printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        >"$work/apt/sources/debian.sources"
    fi
    local apt=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/sources"
               -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
    apt-get "${apt[@]}" update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; return 1; }
    # The source of the very library installed here, where it is installed.
    local wanted=brotli version
    version="$(dpkg-query -W -f='${source:Version}' libbrotli-dev 2>/dev/null || true)"
    [[ -n "$version" ]] && wanted="brotli=$version"
    (cd "$work/download" && apt-get "${apt[@]}" source --download-only "$wanted") >>"$work/apt.log" 2>&1 \
      || { cat "$work/apt.log" >&2; return 1; }
    rm -rf "$unpacked"
    dpkg-source --no-check -x "$(ls "$work"/download/brotli_*.dsc | head -n 1)" "$unpacked" >>"$work/apt.log" 2>&1 \
      || { cat "$work/apt.log" >&2; return 1; }
  fi
  echo "$unpacked"
}

# The window tests need an X server with a window manager (the tests'
# shared launcher). wine's desktop takes the display driver that it finds
# when wine's server starts, so wine starts under them: this script runs
# itself again there.
if [[ "${1:-}" != --under-x ]]; then
  brotli="$(brotli_source)"
  bash "$root/tools/build.sh" "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DVSI_HOST_TOOLS_DIR="$host_tools" \
    -DVSI_BROTLI_SOURCE_DIR="$brotli"

  # The injected script's check runs in headless chromium through the npm
  # packages pinned beside it, installed again only when their lock changes.
  script_check="$build/webview2-script"
  mkdir -p "$script_check"
  if ! cmp -s "$root/program/tests/webview2/script/package-lock.json" "$script_check/package-lock.json" \
      || [[ ! -d "$script_check/node_modules/playwright-core" ]]; then
    cp "$root/program/tests/webview2/script/package.json" "$root/program/tests/webview2/script/package-lock.json" \
      "$script_check/"
    (cd "$script_check" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  fi
  cp "$root"/program/tests/webview2/script/*.mjs "$script_check/"

  exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
    bash "$root/program/tests/support/run_with_window_manager.sh" bash "${BASH_SOURCE[0]}" --under-x
fi

# wine: quiet, in a prefix of the build's own (the toolchain's test command
# uses the same one), created once. One server is kept up, with wine's own
# services started under it, for all the tests: each test then starts in
# a fraction of a second, well inside test discovery's time limit.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine64="/usr/lib/wine/wine64"
[[ -x "$wine64" ]] || wine64="$(command -v wine64 || command -v wine)"
wineserver="/usr/lib/wine/wineserver64"
[[ -x "$wineserver" ]] || wineserver="$(command -v wineserver)"
mkdir -p "$WINEPREFIX"
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -p
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
if [[ -f "$WINEPREFIX/system.reg" ]]; then
  "$wine64" wineboot >/dev/null 2>&1
else
  "$wine64" wineboot --init >/dev/null 2>&1
fi
"$wine64" cmd /c exit >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
