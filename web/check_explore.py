#!/usr/bin/env python3
"""Checks the page's section "Explore the methods" in a headless Chromium:
serves the page's folder of a wasm32 build on 127.0.0.1, loads the page
with parameters in its address, and checks the numbers that the section
shows against the golden file of the explore numbers, the refusal of bad
parameters, and the permalink.

    web/check_explore.py FOLDER --golden FILE [--screenshots DIR]

FOLDER is build/.../web/site; FILE is tests/golden/explore.txt, whose sets
of parameters are loaded one by one through the permalink. With
--screenshots, DIR gets explore.png (1280 pixels wide) and
explore-narrow.png (390 wide) of the section alone, on a page of its own
(with the page's style) that the check serves beside the site. The browser is $CHROMIUM, or chromium.
Prints one line for each check; the status is 1 if any failed.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

from page_document import Document, browser_command, free_port


# The section with the page's style and nothing else of the page.
SECTION_ALONE = """<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Explore the methods</title>
<link rel="stylesheet" href="style.css">
<link rel="stylesheet" href="explore.css">
<script type="module" src="explore.js"></script>
</head>
<body>
<main>
<section id="explore-section" data-state="idle" aria-labelledby="explore-title">
  <h2 id="explore-title">Explore the methods</h2>
</section>
</main>
</body>
</html>
"""


def golden_sets(path):
    """The golden file's sets: for each, its records as (type, {field: value})."""
    sets = []
    with open(path, encoding="ascii") as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            record = (words[0], dict(w.split("=", 1) for w in words[1:]))
            if record[0] == "explore":
                sets.append([])
            sets[-1].append(record)
    return sets


def single(bits):
    return struct.unpack(">f", bytes.fromhex(bits))[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--golden", metavar="FILE", required=True)
    parser.add_argument("--screenshots", metavar="DIR")
    args = parser.parse_args()

    failures = 0

    def check(what, ok, detail=""):
        nonlocal failures
        print(f"{'ok  ' if ok else 'FAIL'} {what}{'' if ok or not detail else ': ' + str(detail)}")
        if not ok:
            failures += 1

    browser = os.environ.get("CHROMIUM", "chromium")
    if shutil.which(browser) is None:
        print(f"FAIL no browser: {browser} is not found (set CHROMIUM)")
        return 1
    for needed in ("index.html", "explore.js", "explore.wasm", "wasi.js"):
        if not os.path.exists(os.path.join(args.folder, needed)):
            print(f"FAIL {needed} is not in {args.folder}: is it the site of a wasm32 build?")
            return 1
    sets = golden_sets(args.golden)
    check("the golden file has three sets or more", len(sets) >= 3, len(sets))

    # The folder served: links to the site's files, and a page of the
    # section alone for the screenshots.
    links = tempfile.TemporaryDirectory()
    for name in os.listdir(args.folder):
        os.symlink(os.path.abspath(os.path.join(args.folder, name)), os.path.join(links.name, name))
    with open(os.path.join(links.name, "explore-alone.html"), "w", encoding="utf-8") as f:
        f.write(SECTION_ALONE)
    port = free_port()
    base = f"http://127.0.0.1:{port}/"
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "-d", links.name, str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            try:
                urllib.request.urlopen(base, timeout=1).close()
                break
            except OSError:
                time.sleep(0.1)
        # A profile of its own; the browser's helper processes may still be
        # writing to it while it goes, so what is left is no failure.
        with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
            def load(fragment=""):
                result = subprocess.run(browser_command(profile) + ["--virtual-time-budget=30000", "--dump-dom", base + fragment],
                                        capture_output=True, text=True, timeout=180)
                return Document(result.stdout)

            def state(doc):
                return doc.by_id("explore-section")["attrs"].get("data-state")

            def compare(doc, records, name):
                """The numbers shown against one golden set."""
                by = {}
                for type_, fields in records:
                    by.setdefault(type_, []).append(fields)
                check(f"{name}: done", state(doc) == "done", state(doc) + " " + doc.by_id("explore-status")["text"])
                header = by["explore"][0]
                for field in ("k", "n", "m"):
                    check(f"{name}: the field {field} shows {header[field]}",
                          doc.by_id(f"explore-{field}")["attrs"].get("value") == header[field],
                          doc.by_id(f"explore-{field}")["attrs"].get("value"))
                check(f"{name}: the run's eps is the single {header['eps']}", header["eps"] in doc.by_id("explore-status")["text"],
                      doc.by_id("explore-status")["text"])
                rows = [("grid", by["grid"][0], "x"), ("simpson-m", by["simpson"][0], "s"),
                        ("simpson-2m", by["simpson"][1], "s"), ("runge", by["runge"][0], "r"),
                        ("halving", by["halving"][0], "x")]
                for row, fields, key in rows:
                    cells = {c["attrs"].get("data-col"): c for c in doc.inside("explore-results", "td")
                             if any(p["attrs"].get("data-row") == row for p in c["parents"])}
                    result = cells.get("result", {"attrs": {}, "text": ""})
                    check(f"{name}: {row}: the result is {fields[key]}", result["attrs"].get("data-bits") == fields[key],
                          result["attrs"].get("data-bits"))
                    shown = result["text"].replace("\u2212", "-")
                    check(f"{name}: {row}: its digits give the single back",
                          shown != "" and struct.pack(">f", float(shown)) == bytes.fromhex(fields[key]), shown)
                    calls = cells.get("calls", {"attrs": {}})["attrs"].get("data-count")
                    check(f"{name}: {row}: {fields['calls']} calls", calls == fields["calls"], calls)
                sweep = {r["attrs"].get("data-m"): r for r in doc.inside("explore-sweep", "tr") if "data-m" in r["attrs"]}
                check(f"{name}: the sweep has the golden file's subintervals",
                      sorted(sweep, key=int) == [f["m"] for f in by["sweep"]], sorted(sweep, key=int))
                wrong = []
                for f in by["sweep"]:
                    cells = {c["attrs"].get("data-col"): c["attrs"].get("data-bits") for c in doc.inside("explore-sweep", "td")
                             if any(p is sweep.get(f["m"]) for p in c["parents"])}
                    if cells.get("s") != f["s"] or cells.get("r") != f["r"]:
                        wrong.append(f["m"])
                check(f"{name}: the sweep's S and R are the golden file's", not wrong, wrong)
                passes = [r for r in doc.inside("explore-passes", "tr") if "data-pass" in r["attrs"]]
                check(f"{name}: {len(by['pass'])} passes listed", len(passes) == len(by["pass"]), len(passes))
                shown = [c["attrs"].get("data-bits") for c in doc.inside("explore-passes", "td", data_col="interval")]
                check(f"{name}: the passes' intervals are the golden file's",
                      shown == [f"{f['left']} {f['right']}" for f in by["pass"]], shown[:3])
                order = by["order"][0]
                check(f"{name}: the order is the golden file's",
                      doc.by_id("explore-order")["attrs"].get("data-bits") == order["simpson"] and
                      doc.by_id("explore-order-runge")["attrs"].get("data-bits") == order["runge"])
                check(f"{name}: the assumed order is 4", doc.by_id("explore-order-assumed")["text"] == "4")
                floor = by["floor"][0]
                got = doc.by_id("explore-floor")["attrs"]
                check(f"{name}: the floor is the golden file's", (got.get("data-from"), got.get("data-low"), got.get("data-high"))
                      == (floor["from"], floor["low"], floor["high"]), got)
                for svg in ("explore-convergence", "explore-halving"):
                    kids = [e["tag"] for e in doc.inside(svg)]
                    check(f"{name}: {svg} has its title and desc", "title" in kids and "desc" in kids)
                    download = doc.by_id(f"{svg}-download")["attrs"]
                    check(f"{name}: {svg} can be downloaded", download.get("href", "").startswith("blob:") and
                          download.get("download", "").endswith(".svg"), download)
                marks = doc.inside("explore-convergence", "circle", class_="mark")
                nonzero = sum(1 for f in by["sweep"] if int(f["error"], 16) & 0x7FFFFFFFFFFFFFFF)
                check(f"{name}: a Simpson mark for each m with an error", len(marks) == nonzero, len(marks))

            # On load, without parameters: the programs' own.
            doc = load()
            compare(doc, sets[0], "on load")
            check("on load: the programs' parameters", all(
                doc.by_id(f"explore-{f}")["attrs"].get("value") == v for f, v in
                (("k", "2"), ("n", "100"), ("m", "100"), ("eps", "1.0E-4"))))
            check("on load: one run", doc.by_id("explore-section")["attrs"].get("data-runs") == "1")
            permalink = doc.by_id("explore-permalink")["attrs"].get("href", "")
            check("on load: the permalink names the parameters",
                  urllib.parse.parse_qs(permalink.lstrip("#")) == {"k": ["2"], "n": ["100"], "m": ["100"], "eps": ["1.0E-4"]},
                  permalink)

            # Each golden set through the permalink.
            for records in sets:
                header = records[0][1]
                eps = f"{single(header['eps']):.9g}"
                fragment = f"#k={header['k']}&n={header['n']}&m={header['m']}&eps={eps}"
                doc = load(fragment)
                compare(doc, records, f"k={header['k']} n={header['n']} m={header['m']} eps={eps}")
                permalink = doc.by_id("explore-permalink")["attrs"].get("href", "")
                check(f"{fragment}: the permalink is restored", permalink == fragment, permalink)

            # Bad parameters: a message by the field, and nothing run.
            bad = [("k", "0", "from 1 to 100"), ("k", "seven", "integer"), ("n", "1", "from 2"),
                   ("m", "101", "even"), ("m", "131072", "to 65,536"), ("eps", "abc", "number"),
                   ("eps", "1e-9", "spacing of singles"), ("eps", "3", "at most k")]
            for field, value, said in bad:
                doc = load(f"#{field}={urllib.parse.quote(value)}")
                message = doc.by_id(f"explore-{field}-message")["text"]
                what = f"{field} = {value!r}"
                check(f"{what}: refused", state(doc) == "refused", state(doc))
                check(f"{what}: the message by the field says so", said in message, message)
                check(f"{what}: the field is marked", doc.by_id(f"explore-{field}")["attrs"].get("aria-invalid") == "true")
                check(f"{what}: nothing was run", doc.by_id("explore-section")["attrs"].get("data-runs") == "0" and
                      doc.by_id("explore-output")["attrs"].get("hidden") is not None)
                others = [f for f in ("k", "n", "m", "eps") if f != field and doc.by_id(f"explore-{f}-message")["text"]]
                check(f"{what}: no other field has a message", not others, others)

            if args.screenshots:
                os.makedirs(args.screenshots, exist_ok=True)
                for file, size in (("explore.png", "1280,2600"), ("explore-narrow.png", "390,4200")):
                    path = os.path.join(args.screenshots, file)
                    if os.path.exists(path):
                        os.remove(path)
                    subprocess.run(browser_command(profile) + ["--virtual-time-budget=30000", f"--screenshot={path}",
                                                                f"--window-size={size}", base + "explore-alone.html"],
                                   capture_output=True, timeout=180)
                    check(f"screenshot {path}", os.path.exists(path))
    finally:
        server.terminate()
        server.wait()
        links.cleanup()

    print("all checks passed" if failures == 0 else f"{failures} checks failed")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
