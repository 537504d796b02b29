#!/usr/bin/env python3
"""Checks the page in a headless Chromium: serves the page's folder of a
wasm32 build on 127.0.0.1, loads the page in several ways, and checks the
document that the page's script leaves (the states, the comparison with the
golden files, the marks of the picture, the record of calls).

    web/check_page.py FOLDER --golden DIR [--fixture FILE] [--screenshots DIR]

FOLDER is build/.../web/site; DIR holds the golden files (tests/golden),
against which the page's text and SHA-256 are checked, not against what
the page was built with. With --fixture, the failure fixture of the
wasm32 build (build/.../support/failure_fixture.wasm, built with the tests or
KVAD_EKST_BUILD_FIXTURES) is served beside the page as failure_fixture.wasm,
from a folder of links that leaves FOLDER as it is, and a failure report is
checked too. With --screenshots, DIR gets page.png (1200 pixels wide) and
page-narrow.png (360 wide, a phone's width). The browser is $CHROMIUM, or
chromium. Prints one line for each check; the status is 1 if any failed.
"""

import argparse
import hashlib
import html.parser
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request


class Document(html.parser.HTMLParser):
    """The elements of a document: their tags, attributes and text."""

    def __init__(self, text):
        super().__init__()
        self.elements = []
        self._open = []
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        element = {"tag": tag, "attrs": dict(attrs), "text": ""}
        self.elements.append(element)
        if tag not in ("circle", "path", "line", "input", "meta", "link", "br"):
            self._open.append(element)

    def handle_endtag(self, tag):
        for i in range(len(self._open) - 1, -1, -1):
            if self._open[i]["tag"] == tag:
                del self._open[i:]
                break

    def handle_data(self, data):
        for element in self._open:
            element["text"] += data

    def by_id(self, id_):
        for element in self.elements:
            if element["attrs"].get("id") == id_:
                return element
        return {"tag": None, "attrs": {}, "text": ""}

    def select(self, cls, **data):
        found = []
        for element in self.elements:
            classes = (element["attrs"].get("class") or "").split()
            if cls in classes and all(element["attrs"].get(f"data-{k}") == v for k, v in data.items()):
                found.append(element)
        return found


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def browser_command(profile):
    command = [os.environ.get("CHROMIUM", "chromium"), "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--hide-scrollbars", f"--user-data-dir={profile}", "--virtual-time-budget=10000"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium will not start its sandbox as root
    return command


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
        served = links.name
        for name in os.listdir(args.folder):
            os.symlink(os.path.abspath(os.path.join(args.folder, name)), os.path.join(served, name))
        os.symlink(os.path.abspath(args.fixture), os.path.join(served, "failure_fixture.wasm"))

    port = free_port()
    base = f"http://127.0.0.1:{port}/"
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "-d", served, str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = 0

    def check(what, ok, detail=""):
        nonlocal failures
        print(f"{'ok  ' if ok else 'FAIL'} {what}{'' if ok or not detail else ': ' + str(detail)}")
        if not ok:
            failures += 1

    try:
        for _ in range(100):
            try:
                urllib.request.urlopen(base, timeout=1).close()
                break
            except OSError:
                time.sleep(0.1)
        with tempfile.TemporaryDirectory() as profile:
            def load(query=""):
                result = subprocess.run(browser_command(profile) + ["--dump-dom", base + query],
                                        capture_output=True, text=True, timeout=120)
                return Document(result.stdout)

            def state(doc, section):
                return doc.by_id(section)["attrs"].get("data-state")

            doc = load("?show=probes")
            for name in ("kvad", "ekst"):
                with open(os.path.join(args.golden, f"{name}.out"), "rb") as f:
                    golden = f.read()
                size = len(golden)
                digest = hashlib.sha256(golden).hexdigest()
                # What a console shows: code page 866, each CR LF a line end,
                # the cursor left on the line after the last.
                shown = golden.decode("cp866").replace("\r\n", "\n").removesuffix("\n")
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
            check("four curves", len(doc.select("curve")) == 4)
            for name in ("kvad", "ekst"):
                marks = doc.select("found-min", program=name)
                check(f"{name}: four marks of its minima", sorted(m["attrs"]["data-k"] for m in marks) == ["2", "4", "6", "8"])
            check("four marks of 2k/5", len(doc.select("exact-min")) == 4)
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

            doc = load("?kvad=https://example.org/kvad.wasm&ekst=absent.wasm")
            check("a module named by an address is refused", state(doc, "kvad-section") == "error" and
                  "not taken" in doc.by_id("kvad-message")["text"])
            check("a module that is not there is said", state(doc, "ekst-section") == "error" and
                  "404" in doc.by_id("ekst-message")["text"])

            if os.path.exists(os.path.join(served, "failure_fixture.wasm")):
                doc = load("?kvad=failure_fixture.wasm&kvad-arg=divide_by_zero&kvad-arg=record")
                check("a failure report: failed", state(doc, "kvad-section") == "failed", state(doc, "kvad-section"))
                check("a failure report: status 1", doc.by_id("kvad-status")["text"] == "1")
                check("a failure report: its text", "? Error: REAL divide by zero" in doc.by_id("kvad-text")["text"])
                check("a failure report: said so", "ended with a failure" in doc.by_id("kvad-message")["text"])

            if args.screenshots:
                os.makedirs(args.screenshots, exist_ok=True)
                for file, size in (("page.png", "1200,3000"), ("page-narrow.png", "360,4400")):
                    path = os.path.join(args.screenshots, file)
                    subprocess.run(browser_command(profile) + [f"--screenshot={path}", f"--window-size={size}",
                                                                base + "?show=probes&pass=20"],
                                   capture_output=True, timeout=120)
                    check(f"screenshot {path}", os.path.exists(path))
    finally:
        server.terminate()
        server.wait()
        links.cleanup()

    print("all checks passed" if failures == 0 else f"{failures} checks failed")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
