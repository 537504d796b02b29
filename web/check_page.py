#!/usr/bin/env python3
"""Checks the page in a headless Chromium: serves the page's folder of a
wasm32 build on 127.0.0.1, loads the page in several ways, and checks the
document that the page's script leaves (the states, the comparison with the
golden files, the marks of the picture, the record of calls), and, driving
the browser in real time, what the page shows while it loads: over a slow
link, with a module that never arrives, with a golden file changed.

    web/check_page.py FOLDER --golden DIR [--fixture FILE] [--screenshots DIR]

FOLDER is build/.../web/site; DIR holds the golden files (tests/golden),
against which the page's text and SHA-256 are checked, not against what
the page was built with. With --fixture, the failure fixture of the
wasm32 build (build/.../support/failure_fixture.wasm, built with the tests or
KVAD_EKST_BUILD_FIXTURES) is served beside the page as failure_fixture.wasm,
and a failure report is checked too. With --screenshots, DIR gets page.png
(1280 pixels wide), page-narrow.png (390 wide, a phone's width) and
page-zoom.png (the picture zoomed to a pass of ekst). The browser is
$CHROMIUM, or chromium. Prints one line for each check; the status is 1 if
any failed.
"""

import argparse
import base64
import hashlib
import http.server
import json
import os
import pathlib
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

from page_document import Document, browser_command


class Server(http.server.ThreadingHTTPServer):
    """The page's folder on 127.0.0.1, with rules for chosen paths that the
    checks set before a load: rules[path] is ("stall",), held without an
    answer until the server stops; ("body", BYTES), answered with those
    bytes; or ("throttle", RATE) for every path under the key "*", sent at
    RATE bytes a second over one link that all connections share. Every
    answer's path and status go to `log`."""

    daemon_threads = True

    def __init__(self, folder):
        self.folder = folder
        self.rules = {}
        self.log = []
        self.release = threading.Event()
        self.link_lock = threading.Lock()
        self.link_free_at = 0.0
        super().__init__(("127.0.0.1", 0), Handler)
        self.base = f"http://127.0.0.1:{self.server_address[1]}/"
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def stop(self):
        self.release.set()
        self.shutdown()
        self.server_close()

    def send_on_link(self, write, data, rate):
        """Writes data in pieces, each when the shared link is free for it."""
        piece = max(1, rate // 50)
        for i in range(0, len(data), piece):
            chunk = data[i:i + piece]
            with self.link_lock:
                start = max(time.monotonic(), self.link_free_at)
                self.link_free_at = start + len(chunk) / rate
                ready = self.link_free_at
            time.sleep(max(0.0, ready - time.monotonic()))
            write(chunk)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".svg": "image/svg+xml"}

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=args[2].folder, **kwargs)

    def log_request(self, code="-", size="-"):
        self.server.log.append((urllib.parse.urlsplit(self.path).path, int(getattr(code, "value", code))))

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        rule = self.server.rules.get(path) or self.server.rules.get("*")
        if rule is None:
            return super().do_GET()
        if rule[0] == "stall":
            self.server.release.wait()
            self.close_connection = True
            return None
        if rule[0] == "body":
            body = rule[1]
        else:
            file = self.translate_path(self.path)
            if not os.path.isfile(file):
                return super().do_GET()
            with open(file, "rb") as f:
                body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        try:
            if rule[0] == "throttle":
                self.server.send_on_link(self.wfile.write, body, rule[1])
            else:
                self.wfile.write(body)
        except OSError:
            pass  # the browser went away
        return None


class DevTools:
    """A Chromium driven over its remote debugging protocol: JSON messages on
    a WebSocket (RFC 6455, client side, text frames only), for the checks
    that must watch the page in real time."""

    def __init__(self, profile):
        self.process = subprocess.Popen(browser_command(profile) + ["--remote-debugging-port=0", "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        active = pathlib.Path(profile, "DevToolsActivePort")
        for _ in range(300):
            if active.exists() and len(active.read_text().split()) >= 2:
                break
            time.sleep(0.05)
        else:
            self.process.kill()
            raise RuntimeError("Chromium did not open its debugging port")
        port = int(active.read_text().split()[0])
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as answer:
            page = next(t for t in json.load(answer) if t["type"] == "page")
        path = urllib.parse.urlsplit(page["webSocketDebuggerUrl"]).path
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.socket.sendall((f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                             f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                            .encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += self.socket.recv(1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError(f"no WebSocket from Chromium: {head[:80]!r}")
        self.next_id = 0

    def _read(self, n):
        data = b""
        while len(data) < n:
            part = self.socket.recv(n - len(data))
            if not part:
                raise RuntimeError("Chromium closed its WebSocket")
            data += part
        return data

    def _send(self, text):
        payload = text.encode()
        n = len(payload)
        header = bytes([0x81])  # a whole text frame
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)  # a client masks what it sends
        self.socket.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def _receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            n = second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)  # a server does not mask
            if first & 0x0F == 8:
                raise RuntimeError("Chromium closed its WebSocket")
            message += payload
            if first & 0x80:  # the last frame of the message
                return json.loads(message)

    def call(self, method, **params):
        self.next_id += 1
        self._send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = self._receive()
            if message.get("id") == self.next_id:  # events are let pass
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message["result"]

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result["result"].get("value")

    def close(self):
        # Asked to close, the browser ends its helper processes too (no
        # answer is awaited: it may close the socket first); it is ended if
        # it has not gone within ten seconds.
        try:
            self.next_id += 1
            self._send(json.dumps({"id": self.next_id, "method": "Browser.close", "params": {}}))
        except OSError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# What the real-time checks read of the page, as JSON.
PAGE_STATE = """JSON.stringify((() => {
    const $ = (id) => document.getElementById(id);
    const shown = (id) => Boolean($(id)) && $(id).getClientRects().length > 0;
    const text = (id) => ($(id) ? $(id).textContent : null);
    const state = {
        alarm: shown('page-message'), loading: shown('page-loading'), loadingText: text('page-loading'),
        summary: shown('summary') ? text('summary') : null, summaryMatch: $('summary') && $('summary').dataset.match,
        notes: text('page-notes'), minimaMessage: text('minima-message'), plotMessage: text('plot-message'),
        probes: $('probes-section') && $('probes-section').dataset.state,
    };
    for (const name of ['kvad', 'ekst']) {
        const section = $(name + '-section');
        state[name] = {
            state: section && section.dataset.state, message: text(name + '-message'),
            match: $(name + '-match') && $(name + '-match').dataset.match, matchText: text(name + '-match'),
            difference: shown(name + '-difference'), line: $(name + '-difference') && $(name + '-difference').dataset.line,
            run: text(name + '-diff-run'), golden: text(name + '-diff-golden'),
        };
    }
    return state;
})())"""

SETTLED = ("done", "failed", "error")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--golden", metavar="DIR", required=True)
    parser.add_argument("--fixture", metavar="FILE")
    parser.add_argument("--screenshots", metavar="DIR")
    args = parser.parse_args()

    links = tempfile.TemporaryDirectory()
    served = args.folder
    if args.fixture:
        # A folder of links that leaves FOLDER as it is.
        served = links.name
        for name in os.listdir(args.folder):
            os.symlink(os.path.abspath(os.path.join(args.folder, name)), os.path.join(served, name))
        os.symlink(os.path.abspath(args.fixture), os.path.join(served, "failure_fixture.wasm"))

    server = Server(served)
    base = server.base
    failures = 0

    def check(what, ok, detail=""):
        nonlocal failures
        print(f"{'ok  ' if ok else 'FAIL'} {what}{'' if ok or not detail else ': ' + str(detail)}", flush=True)
        if not ok:
            failures += 1

    golden = {}
    for name in ("kvad", "ekst"):
        with open(os.path.join(args.golden, f"{name}.out"), "rb") as f:
            golden[name] = f.read()

    def console_lines(data):
        # What a console shows: code page 866, each CR LF a line end, the
        # cursor left on the line after the last.
        return data.decode("cp866").replace("\r\n", "\n").removesuffix("\n").split("\n")

    try:
        # A profile of its own; the browser's helper processes may still be
        # writing to it while it goes, so what is left is no failure.
        with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
            def load(query="", url=None):
                result = subprocess.run(browser_command(profile) + ["--virtual-time-budget=10000", "--dump-dom",
                                                                    url or base + query],
                                        capture_output=True, text=True, timeout=120)
                return Document(result.stdout)

            def state(doc, section):
                return doc.by_id(section)["attrs"].get("data-state")

            # --- The page at load, and on request the calls of f --------
            doc = load("?show=probes")
            for name in ("kvad", "ekst"):
                size = len(golden[name])
                digest = hashlib.sha256(golden[name]).hexdigest()
                shown = "\n".join(console_lines(golden[name]))
                check(f"{name}: done", state(doc, f"{name}-section") == "done", state(doc, f"{name}-section"))
                check(f"{name}: exit status 0", doc.by_id(f"{name}-status")["text"] == "0")
                check(f"{name}: {size} bytes", doc.by_id(f"{name}-bytes")["text"] == str(size))
                check(f"{name}: the text shown is the golden file's, decoded from code page 866",
                      doc.by_id(f"{name}-text")["text"] == shown, repr(doc.by_id(f"{name}-text")["text"][:80]))
                check(f"{name}: its SHA-256 is the golden file's", doc.by_id(f"{name}-sha256")["text"] == digest,
                      doc.by_id(f"{name}-sha256")["text"])
                check(f"{name}: the golden SHA-256 it shows is the golden file's",
                      doc.by_id(f"{name}-golden-sha256")["text"] == digest, doc.by_id(f"{name}-golden-sha256")["text"])
                check(f"{name}: the match is said", doc.by_id(f"{name}-match")["attrs"].get("data-match") == "yes",
                      doc.by_id(f"{name}-match")["text"])
                check(f"{name}: the download is {name}.out",
                      doc.by_id(f"{name}-download")["attrs"].get("download") == f"{name}.out")
                check(f"{name}: no difference shown", "hidden" in doc.by_id(f"{name}-difference")["attrs"])
            summary = doc.by_id("summary")
            check("the summary says that both reports match",
                  summary["attrs"].get("data-match") == "yes" and "hidden" not in summary["attrs"] and
                  summary["text"] == "Both reports match their golden files.", summary["text"])
            check("after the load: no loading note, no alarm, no note of missing values",
                  "hidden" in doc.by_id("page-loading")["attrs"] and "hidden" in doc.by_id("page-message")["attrs"]
                  and "hidden" in doc.by_id("plot-message")["attrs"], doc.by_id("page-loading")["text"])
            check("four curves", len(doc.select("curve")) == 4)
            for name in ("kvad", "ekst"):
                marks = doc.select("found-min", program=name)
                check(f"{name}: four marks of its minima", sorted(m["attrs"]["data-k"] for m in marks) == ["2", "4", "6", "8"])
            check("four marks of 2k/5", len(doc.select("exact-min")) == 4)
            for svg in ("plot", "close-up"):
                element = doc.by_id(svg)
                labelled = element["attrs"].get("aria-labelledby"), element["attrs"].get("aria-describedby")
                check(f"svg#{svg} has a <title> and a <desc> of its own, named by its ARIA attributes",
                      labelled == (f"{svg}-title", f"{svg}-desc") and doc.by_id(f"{svg}-title")["tag"] == "title"
                      and doc.by_id(f"{svg}-desc")["tag"] == "desc" and doc.by_id(f"{svg}-desc")["text"].strip() != "",
                      labelled)
            titles = [e["text"] for e in doc.select("axis-title")]
            check("axis titles on both plots", "x" in titles and "f(x, k)" in titles and "abscissa \u2212 2k/5" in titles,
                  titles)
            check("the table has a row for each k",
                  [e["attrs"].get("data-k") for e in doc.elements if e["tag"] == "tr" and "data-k" in e["attrs"]] ==
                  ["2", "4", "6", "8"])
            check("the record of calls: done", state(doc, "probes-section") == "done", state(doc, "probes-section"))
            for name, calls in (("kvad", 2364), ("ekst", 128)):
                check(f"{name}: {calls} calls counted", doc.by_id(f"{name}-probe-count")["attrs"].get("data-count") == str(calls))
                check(f"{name}: {calls} points drawn", len(doc.select("probe", program=name)) == calls,
                      len(doc.select("probe", program=name)))
                check(f"{name}: the recorded run wrote the golden bytes",
                      doc.by_id(f"{name}-probe-report")["attrs"].get("data-match") == "yes")
            grid = [len(doc.select("probe", program="kvad", k=str(k), phase="grid")) for k in (2, 4, 6, 8)]
            check("kvad's grid search: 141 calls for each k, as the page explains", grid == [141] * 4, grid)

            # --- Zooms: a pass of ekst narrower than a pixel, kvad's nodes
            def spread(doc, cls, **data):
                xs = [float(c["attrs"]["cx"]) for c in doc.select(cls, **data)]
                return max(xs) - min(xs) if xs else 0.0

            doc = load("?show=probes&pass=60")
            whole = spread(doc, "current", program="ekst")
            doc = load("?show=probes&pass=60&zoom=bracket")
            zoomed = spread(doc, "current", program="ekst")
            plot = doc.by_id("plot")["attrs"]
            check("zoom to the bracket of pass 60: its two calls, under a unit apart in the whole picture, "
                  "are more than 100 apart", whole < 1 and zoomed > 100, (whole, zoomed))
            check("zoom to the bracket: the range shown is narrow",
                  float(plot.get("data-x1", "8")) - float(plot.get("data-x0", "0")) < 1e-2, plot)
            doc = load("?show=probes&zoom=nodes-2&phase=simpson-100")
            check("zoom to kvad's nodes for k = 2: they spread over the plot",
                  spread(doc, "simpson-100", program="kvad", k="2") > 400, spread(doc, "simpson-100", program="kvad", k="2"))

            # --- Refused and absent modules, a failure report -----------
            doc = load("?kvad=https://example.org/kvad.wasm&ekst=absent.wasm")
            check("a module named by an address is refused", state(doc, "kvad-section") == "error" and
                  "not taken" in doc.by_id("kvad-message")["text"])
            check("a module that is not there is said", state(doc, "ekst-section") == "error" and
                  "404" in doc.by_id("ekst-message")["text"])
            check("the values of a program that could not run are said to be missing, by the plot and the table",
                  all("kvad's values are missing" in doc.by_id(m)["text"] and "ekst's values are missing" in
                      doc.by_id(m)["text"] for m in ("plot-message", "minima-message")), doc.by_id("plot-message")["text"])

            if os.path.exists(os.path.join(served, "failure_fixture.wasm")):
                doc = load("?kvad=failure_fixture.wasm&kvad-arg=divide_by_zero&kvad-arg=record")
                check("a failure report: failed", state(doc, "kvad-section") == "failed", state(doc, "kvad-section"))
                check("a failure report: status 1", doc.by_id("kvad-status")["text"] == "1")
                check("a failure report: its text", "? Error: REAL divide by zero" in doc.by_id("kvad-text")["text"])
                check("a failure report: said so", "ended with a failure" in doc.by_id("kvad-message")["text"])
                check("a failure report: the summary says that kvad's report does not match",
                      "kvad's report does not match its golden file" in doc.by_id("summary")["text"],
                      doc.by_id("summary")["text"])

            # --- The page opened from a file ----------------------------
            doc = load(url=pathlib.Path(args.folder, "index.html").resolve().as_uri())
            message = doc.by_id("page-message")
            check("from a file: the page says that its script has not run, and why",
                  "hidden" not in message["attrs"] and "has not run" in message["text"] and "from a file" in
                  message["text"], message["text"][:120])
            check("from a file: no loading note, and the parts that cannot work are hidden",
                  "hidden" in doc.by_id("page-loading")["attrs"] and
                  "cannot-run" in (doc.elements[0]["attrs"].get("class") or "").split(),
                  doc.elements[0]["attrs"])

            normal = [entry for entry in server.log if entry[0] != "/absent.wasm"]
            check("no load of the page was answered 404", all(status != 404 for _, status in normal),
                  [p for p, s in normal if s == 404])
            with urllib.request.urlopen(base + "favicon.svg", timeout=10) as answer:
                check("the favicon is served", answer.status == 200 and b"<svg" in answer.read())

        # --- In real time: slow, stalled, changed -----------------------
        def realtime(what, rules, query, until, limit, after=None, width=1280):
            """Loads the page with the server's rules, reads its state every
            50 ms until `until(state)` or `limit` seconds, and returns the
            states read and the seconds that the last took; `after(browser)`,
            if given, then looks further."""
            # A profile of its own; the browser's helper processes may still
            # be writing to it while it goes, so what is left is no failure.
            with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
                try:
                    browser = DevTools(profile)
                except (RuntimeError, OSError) as error:
                    check(f"{what}: Chromium driven by its debugging protocol", False, error)
                    return [], 0.0
                try:
                    browser.call("Network.enable")
                    browser.call("Network.setCacheDisabled", cacheDisabled=True)
                    browser.call("Emulation.setDeviceMetricsOverride", width=width, height=900, deviceScaleFactor=1,
                                 mobile=False)
                    server.rules = rules
                    began = time.monotonic()
                    browser.call("Page.navigate", url=base + query)
                    states = []
                    while time.monotonic() - began < limit:
                        value = browser.evaluate(PAGE_STATE)
                        if value:
                            states.append(json.loads(value))
                            if until(states[-1]):
                                break
                        time.sleep(0.05)
                    took = time.monotonic() - began
                    if after:
                        after(browser)
                    return states, took
                finally:
                    server.rules = {}
                    browser.close()

        def settled(s):
            return s["kvad"]["state"] in SETTLED and s["ekst"]["state"] in SETTLED

        # What the eye sees of the calls: kvad's shown one phase at a time,
        # and every mark at 3:1 or more against the white of the plot.
        def look(browser):
            visible = ("[...document.querySelectorAll('#plot .probe[data-program=kvad]')]"
                       ".filter((c) => getComputedStyle(c).display !== 'none').length")
            shown = {"grid": browser.evaluate(visible)}
            for phase in ("simpson-100", "all"):
                browser.evaluate(f"(() => {{ const s = document.getElementById('kvad-phase'); s.value = '{phase}'; "
                                 "s.dispatchEvent(new Event('change')); })()")
                shown[phase] = browser.evaluate(visible)
            check("kvad's calls one phase at a time: 564 of the grid search at first, 600 of Simpson's "
                  "with 100 subintervals, 2,364 on request", shown == {"grid": 564, "simpson-100": 600, "all": 2364},
                  shown)
            marks = json.loads(browser.evaluate("""JSON.stringify([
                '#plot .curve', '#plot .found-min[data-program=kvad]', '#plot .found-min[data-program=ekst]',
                '#plot .exact-min', '#plot .probe.grid', '#plot .probe.simpson-100', '#plot .probe.pass.earlier',
                '#plot .probe.pass.current', '#plot .pass-interval', '#close-up .found-min-close[data-program=ekst]',
                '#close-up .exact-min-close', '#close-up .close-line',
            ].map((selector) => {
                const e = document.querySelector(selector);
                if (!e)
                    return { selector, missing: true };
                const style = getComputedStyle(e);
                let opacity = 1;
                for (let n = e; n && n.nodeType === 1; n = n.parentNode)
                    opacity *= Number(getComputedStyle(n).opacity);
                const paint = [style.fill, style.stroke].find((p) => p.startsWith('rgb') && !/^rgba?\\(255, 255, 255/.test(p));
                return { selector, paint: paint || null, opacity };
            }))"""))

            def luminance(rgb):
                channels = [c / 255 for c in rgb]
                channels = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
                return 0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2]

            low = []
            for mark in marks:
                if mark.get("missing") or not mark.get("paint"):
                    low.append((mark["selector"], "not found or not painted"))
                    continue
                rgb = [float(v) for v in mark["paint"][mark["paint"].index("(") + 1:-1].split(",")[:3]]
                seen = [255 - (255 - c) * mark["opacity"] for c in rgb]  # over white
                ratio = 1.05 / (luminance(seen) + 0.05)
                if ratio < 3:
                    low.append((mark["selector"], round(ratio, 2)))
            check(f"every mark of the plots at 3:1 or more against white ({len(marks)} kinds)", not low, low)

        realtime("the calls of f", {}, "?show=probes&pass=20",
                 lambda s: s["probes"] in SETTLED, 30, look)

        # A link of 400 kbit/s, shared by every request.
        states, took = realtime("a slow load", {"*": ("throttle", 50_000)}, "", settled, 60)
        check(f"a slow load (400 kbit/s): both programs done, in {took:.1f} s",
              bool(states) and states[-1]["kvad"]["state"] == "done" and states[-1]["ekst"]["state"] == "done",
              states[-1] if states else "no state read")
        check(f"a slow load: the 'script has not run' message never shows ({len(states)} looks)",
              bool(states) and not any(s["alarm"] for s in states))
        check("a slow load: the neutral loading note shows while it loads, and goes",
              any(s["loading"] and s["loadingText"] == "Loading the programs…" for s in states) and
              bool(states) and not states[-1]["loading"])

        # A module that never arrives, and golden.js that never arrives.
        for stalled, other in (("kvad", "ekst"), ("ekst", "kvad")):
            states, took = realtime(f"{stalled}.wasm stalled", {f"/{stalled}.wasm": ("stall",)}, "?timeout=3",
                                    settled, 20)
            last = states[-1] if states else {stalled: {}, other: {}, "summary": None}
            check(f"{stalled}.wasm stalled: a message within its timeout of 3 s that names it ({took:.1f} s)",
                  last[stalled].get("state") == "error" and took < 7 and
                  f"{stalled}.wasm did not arrive within 3 s" in (last[stalled].get("message") or ""),
                  last[stalled])
            check(f"{stalled}.wasm stalled: {other} runs to done all the same, and matches",
                  last[other].get("state") == "done" and last[other].get("match") == "yes", last[other])
            check(f"{stalled}.wasm stalled: {other} is done while {stalled}.wasm is still awaited",
                  any(s[other]["state"] == "done" and s[stalled]["state"] == "running" for s in states))
            check(f"{stalled}.wasm stalled: the summary and the note of missing values say so",
                  f"{stalled} could not be run" in (last["summary"] or "") and
                  f"{stalled}'s values are missing" in (last.get("plotMessage") or ""), last["summary"])
        states, took = realtime("golden.js stalled", {"/golden.js": ("stall",)}, "?timeout=3", settled, 20)
        last = states[-1] if states else {"kvad": {}, "ekst": {}, "notes": ""}
        check(f"golden.js stalled: both run, and the page says so within its timeout ({took:.1f} s)",
              last["kvad"].get("state") == "done" and last["ekst"].get("state") == "done" and
              "did not arrive within 3 s" in (last["notes"] or "") and "golden.js" in (last["notes"] or ""), last)

        # A golden file with one byte changed: a digit of kvad's first R.
        with open(os.path.join(args.folder, "golden.js"), "rb") as f:
            golden_js = f.read()
        at = golden["kvad"].index(b"-.62047") + 2
        changed = bytearray(golden["kvad"])
        changed[at] = ord("7")
        changed_js = golden_js.replace(golden["kvad"].hex().encode(), bytes(changed).hex().encode())
        check("golden.js holds kvad's golden bytes, to change one", changed_js != golden_js)
        line = console_lines(golden["kvad"])
        number = next(i for i, text in enumerate(line) if "-.62047" in text)
        states, took = realtime("a changed golden file", {"/golden.js": ("body", changed_js)}, "",
                                lambda s: settled(s) and s["summary"] is not None, 30)
        last = states[-1] if states else {"kvad": {}, "ekst": {}, "summary": None}
        check("a changed golden file: kvad does not match, ekst does",
              last["kvad"].get("match") == "no" and last["ekst"].get("match") == "yes", (last["kvad"], last["ekst"]))
        check(f"a changed golden file: the first differing line ({number + 1}) as the run has it and as the "
              "golden file has it, decoded from code page 866",
              last["kvad"].get("difference") and last["kvad"].get("line") == str(number + 1) and
              last["kvad"].get("run") == line[number] and
              last["kvad"].get("golden") == console_lines(bytes(changed))[number],
              last["kvad"])
        check("a changed golden file: the summary says which report does not match",
              last["summary"] == "kvad's report does not match its golden file; "
              "ekst's report matches its golden file." and last.get("summaryMatch") == "no", last["summary"])

        if args.screenshots:
            # The whole page at a desktop's width and a phone's, once the
            # calls of f are drawn, and the picture zoomed to a pass.
            os.makedirs(args.screenshots, exist_ok=True)
            for file, width, query in (("page.png", 1280, "?show=probes&pass=20"),
                                       ("page-narrow.png", 390, "?show=probes&pass=20"),
                                       ("page-zoom.png", 1280, "?show=probes&pass=60&zoom=bracket")):
                path = os.path.join(args.screenshots, file)
                if os.path.exists(path):
                    os.remove(path)

                def shoot(browser, path=path, width=width):
                    time.sleep(0.3)  # for the last frame to be painted
                    height = browser.evaluate("document.documentElement.scrollHeight")
                    shot = browser.call("Page.captureScreenshot", format="png", captureBeyondViewport=True,
                                        clip={"x": 0, "y": 0, "width": width, "height": height, "scale": 1})
                    with open(path, "wb") as f:
                        f.write(base64.b64decode(shot["data"]))

                realtime(f"screenshot {file}", {}, query, lambda s: s["probes"] in SETTLED, 30, shoot,
                         width=width)
                check(f"screenshot {path}", os.path.exists(path))
    finally:
        server.stop()
        links.cleanup()

    print("all checks passed" if failures == 0 else f"{failures} checks failed")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
