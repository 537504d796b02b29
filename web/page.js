// The page: runs kvad.wasm and ekst.wasm (once at load, and again on
// request), shows each report as a console would show it, its exit status,
// byte count and SHA-256 beside the golden file's (golden.js, which the
// build writes), and draws the minima that the reports give; on request it
// runs probes.wasm for the points where each program evaluated f.
//
// Each program's section carries data-state: "idle" before its first run,
// "running", "done" (exit status 0), "failed" (another status, or a trap:
// the report is shown, with what ended it), "error" (the program could not
// be run at all: no WebAssembly, a module that cannot be loaded or
// instantiated). The probes' section has the same states, and "off" before
// the first request.
//
// Both programs load and run at the same time, each on its own: a module
// that fails or never arrives stops only its own program. Every fetch has a
// time limit (30 s, or timeout=SECONDS in the query), and a module that
// does not arrive within it is named in a message.
//
// For tests, a query parameter puts another module of this folder in a
// program's place, and kvad-arg, ekst-arg and probes-arg (one for each
// argument) pass it arguments; show=probes shows the calls of f from the
// start, pass=N then shows ekst's passes up to the N-th, zoom=bracket (or
// zoom=nodes-K) zooms to the shown pass's bracket (or to [0, a] of kvad's
// nodes for k = K), and phase=P shows kvad's calls of phase P:
//
//   ?kvad=failure_fixture.wasm&kvad-arg=divide_by_zero
//   ?show=probes&pass=20&zoom=bracket&phase=simpson-100

import { consoleScreen, decodeReport, screenLines } from './console_text.js';
import { KS, createCloseUp, createFigure, shortReal } from './figure.js';
import { exactIntegral, exactMinimiser, f, readEkst, readKvad } from './reports.js';
import { compileModule, runProgram } from './wasi.js';

const PROGRAMS = ['kvad', 'ekst'];
const $ = (id) => document.getElementById(id);

// The page's classic script waits for this before it says that the
// modules have not arrived.
window.kvadEkstPageStarted = true;

// Each program's section gets its parts from the page's template: NAME in
// their texts and attributes becomes the program's name, and each
// data-part the end of an id.
function addProgramParts(name) {
    const parts = $('program-parts').content.cloneNode(true);
    const walker = document.createTreeWalker(parts, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
        if (node.nodeType === Node.TEXT_NODE) {
            node.data = node.data.replaceAll('NAME', name);
            continue;
        }
        for (const attribute of [...node.attributes])
            node.setAttribute(attribute.name, attribute.value.replaceAll('NAME', name));
        if (node.dataset.part !== undefined) {
            node.id = `${name}-${node.dataset.part}`;
            delete node.dataset.part;
        }
    }
    $(`${name}-section`).append(parts);
}
for (const name of PROGRAMS)
    addProgramParts(name);

// --- What the page starts from ------------------------------------------

const params = new URLSearchParams(window.location.search);

// A module's file: the default, or one named in the query. Only a plain file
// name of this folder is taken.
function moduleFile(name) {
    const given = params.get(name);
    if (given === null)
        return { file: `${name}.wasm` };
    if (!/^[A-Za-z0-9_][A-Za-z0-9_.-]*\.wasm$/.test(given) || given.includes('..'))
        return {
            refused:
                `The module named for ${name} in the address, “${given}”, is not taken: ` +
                'only the name of a file in this page\'s folder is, such as other.wasm ' +
                '(letters, digits, “.”, “-” and “_”, ending in .wasm; no slash, no scheme).',
        };
    return { file: given };
}

const modules = {};
for (const name of [...PROGRAMS, 'probes'])
    modules[name] = { ...moduleFile(name), args: params.getAll(`${name}-arg`) };

// The time limit of every fetch, in milliseconds.
const TIMEOUT_MS = (() => {
    const given = Number(params.get('timeout'));
    return Number.isFinite(given) && given > 0 ? given * 1000 : 30000;
})();
const seconds = (ms) => `${Number((ms / 1000).toFixed(1))} s`;

const hasWebAssembly = typeof WebAssembly === 'object' && typeof WebAssembly.compile === 'function';
const hasDigest = Boolean(window.isSecureContext && window.crypto && window.crypto.subtle);

// --- Helpers ------------------------------------------------------------

const numberFormat = new Intl.NumberFormat('en-US');

function hex(bytes) {
    return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

function fromHex(text) {
    const bytes = new Uint8Array(text.length / 2);
    for (let i = 0; i < bytes.length; ++i)
        bytes[i] = parseInt(text.substr(2 * i, 2), 16);
    return bytes;
}

async function sha256(bytes) {
    return hex(new Uint8Array(await window.crypto.subtle.digest('SHA-256', bytes)));
}

// The offset of the first byte where a and b differ, or -1 if they are equal.
function firstDifference(a, b) {
    const n = Math.min(a.length, b.length);
    for (let i = 0; i < n; ++i) {
        if (a[i] !== b[i])
            return i;
    }
    return a.length === b.length ? -1 : n;
}

function showMessage(element, text) {
    element.textContent = text;
    element.hidden = !text;
}

// Compiled modules, one for each file, loaded once.
const compiled = new Map();

function loadModule(file) {
    if (!compiled.has(file)) {
        const promise = (async () => {
            // The limit covers the whole transfer: the answer and its body.
            const abort = new AbortController();
            const timer = setTimeout(() => abort.abort(), TIMEOUT_MS);
            let bytes;
            try {
                const response = await fetch(file, { signal: abort.signal });
                if (!response.ok)
                    throw new Error(`${file} could not be loaded: the server answered ${response.status} ${response.statusText}`);
                bytes = await response.arrayBuffer();
            } catch (error) {
                if (abort.signal.aborted)
                    throw new Error(
                        `${file} did not arrive within ${seconds(TIMEOUT_MS)}: the server is slow or does not answer. ` +
                        'Its button tries again.');
                throw error.message.startsWith(file) ? error : new Error(`${file} could not be loaded: ${error.message}`);
            } finally {
                clearTimeout(timer);
            }
            try {
                return await compileModule(bytes);
            } catch (error) {
                throw new Error(`${file} is no WebAssembly module that this browser can compile: ${error.message}`);
            }
        })();
        compiled.set(file, promise);
        promise.catch(() => compiled.delete(file));  // a later run tries again
    }
    return compiled.get(file);
}

// Runs a module, with `first` before the arguments of the query; its
// failures to load or start become one Error with the reason.
async function runModule(name, first = [], loading = () => {}) {
    const { file, refused } = modules[name];
    const args = [...first, ...modules[name].args];
    if (refused)
        throw new Error(refused);
    if (!hasWebAssembly)
        throw new Error('This browser has no WebAssembly, so the programs cannot run here.');
    loading(file);
    const module = await loadModule(file);
    await nextFrame();
    try {
        return await runProgram(module, { args: [file, ...args] });
    } catch (error) {
        throw new Error(`${file} could not be started: ${error.message}`);
    }
}

// Lets the browser show the state just set before a run takes the thread.
const nextFrame = () => new Promise((resolve) => setTimeout(resolve, 0));

// --- The golden files ---------------------------------------------------

let golden = null;
let goldenProblem = '';
let goldenReady = null;  // loadGolden's promise: the runs wait for it only to compare

async function loadGolden() {
    let timer;
    const late = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(`it did not arrive within ${seconds(TIMEOUT_MS)}`)), TIMEOUT_MS);
    });
    try {
        golden = (await Promise.race([import('./golden.js'), late])).golden;
    } catch (error) {
        goldenProblem = `The golden files' data (golden.js, which the build writes) could not be loaded: ${error.message}`;
    } finally {
        clearTimeout(timer);
    }
    for (const name of PROGRAMS) {
        const g = golden && golden[name];
        $(`${name}-golden-bytes`).textContent = g ? String(g.bytes) : 'not known';
        $(`${name}-golden-sha256`).textContent = g ? g.sha256 : 'not known';
    }
}

// --- The picture and the table ------------------------------------------

const figure = createFigure($('plot'));
const closeUp = createCloseUp($('close-up'));
const results = { kvad: [], ekst: [] };

function formatValue(v) {
    return Number.isFinite(v) ? String(Number(v.toPrecision(7))).replace('-', '\u2212') : '–';
}

function formatDifference(d) {
    if (!Number.isFinite(d))
        return '–';
    if (d === 0)
        return '0';
    return d.toExponential(2).replace(/-/g, '\u2212').replace('e+', 'e');
}

function cell(row, column, text, title = '') {
    const td = document.createElement('td');
    td.dataset.col = column;
    td.textContent = text;
    if (title)
        td.title = title;
    row.appendChild(td);
}

function updateMinima() {
    const body = $('minima').tBodies[0];
    body.replaceChildren();
    for (const k of KS) {
        const kvad = results.kvad.find((r) => r.k === k);
        const ekst = results.ekst.find((r) => r.k === k);
        const a = kvad ? kvad.abscissa : NaN;
        const t = ekst ? ekst.abscissa : NaN;
        const exact = exactMinimiser(k);
        const integral = Number.isFinite(a) ? exactIntegral(a, k) : NaN;
        const row = document.createElement('tr');
        row.dataset.k = k;
        const th = document.createElement('th');
        th.scope = 'row';
        th.textContent = String(k);
        row.appendChild(th);
        cell(row, 'kvad-x', formatValue(a), kvad ? `as written: ${kvad.abscissaText}` : '');
        cell(row, 'ekst-x', formatValue(t), ekst ? `as written: ${ekst.abscissaText}` : '');
        cell(row, 'exact-x', formatValue(exact));
        cell(row, 'kvad-dx', formatDifference(a - exact));
        cell(row, 'ekst-dx', formatDifference(t - exact));
        cell(row, 'kvad-r', formatValue(kvad ? kvad.r : NaN), kvad ? `as written: ${kvad.rText}` : '');
        cell(row, 'exact-integral', formatValue(integral));
        cell(row, 'kvad-dr', formatDifference((kvad ? kvad.r : NaN) - integral));
        body.appendChild(row);
    }
    const missing = [];
    for (const name of PROGRAMS) {
        const state = $(`${name}-section`).dataset.state;
        if (state === 'error') {
            missing.push(`${name}'s values are missing: it could not be run (its section says why)`);
            continue;
        }
        if (state !== 'done' && state !== 'failed')
            continue;
        const absent = KS.filter((k) => !results[name].some((r) => r.k === k && Number.isFinite(r.abscissa)));
        if (absent.length > 0)
            missing.push(`${name}'s values are missing for k = ${absent.join(', ')}: its report gives no minimum there`);
    }
    const text = missing.length > 0 ? `${missing.join('; ')}.` : '';
    showMessage($('minima-message'), text);
    showMessage($('plot-message'), text);
}

// --- A program's run ----------------------------------------------------

const downloads = {};

function resetSection(name) {
    for (const field of ['status', 'bytes', 'sha256'])
        $(`${name}-${field}`).textContent = '–';
    $(`${name}-outcome`).textContent = '';
    $(`${name}-match`).textContent = 'not compared';
    delete $(`${name}-match`).dataset.match;
    $(`${name}-text`).replaceChildren();
    $(`${name}-stderr`).replaceChildren();
    $(`${name}-stderr`).hidden = true;
    $(`${name}-download`).hidden = true;
    $(`${name}-difference`).hidden = true;
    showMessage($(`${name}-message`), '');
}

// Fills the <pre> with what a console shows; a new page is a rule.
function showScreen(pre, screen) {
    pre.replaceChildren();
    screen.pages.forEach((lines, i) => {
        if (i > 0) {
            const rule = document.createElement('span');
            rule.className = 'page-break';
            rule.setAttribute('role', 'separator');
            rule.setAttribute('aria-label', 'new page');
            pre.appendChild(rule);
        }
        const end = i < screen.pages.length - 1 && lines.length > 0 ? '\n' : '';
        pre.appendChild(document.createTextNode(lines.join('\n') + end));
    });
}

function offerDownload(name, bytes) {
    const link = $(`${name}-download`);
    if (downloads[name])
        URL.revokeObjectURL(downloads[name]);
    downloads[name] = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.href = downloads[name];
    link.download = `${name}.out`;
    link.textContent = `Download the bytes (${name}.out, ${numberFormat.format(bytes.length)} bytes)`;
    link.hidden = false;
}

async function compareWithGolden(name, bytes) {
    await goldenReady;
    const match = $(`${name}-match`);
    const g = golden && golden[name];
    let digest = null;
    if (hasDigest) {
        try {
            digest = await sha256(bytes);
            $(`${name}-sha256`).textContent = digest;
        } catch (error) {
            $(`${name}-sha256`).textContent = `not computed: ${error.message}`;
        }
    } else {
        $(`${name}-sha256`).textContent =
            'not computed: this browser gives SHA-256 (crypto.subtle) only to a page from a secure origin, ' +
            'such as http://127.0.0.1 or http://localhost';
    }
    if (!g) {
        match.textContent = 'Not compared: the golden file\'s data is missing.';
        match.dataset.match = 'unknown';
        return;
    }
    const difference = firstDifference(bytes, fromHex(g.hex));
    const same = difference < 0 && (digest === null || digest === g.sha256);
    match.dataset.match = same ? 'yes' : 'no';
    if (same) {
        match.textContent = digest !== null
            ? `Match: the same ${numberFormat.format(g.bytes)} bytes and SHA-256 as ${g.file}.`
            : `Match: the same ${numberFormat.format(g.bytes)} bytes as ${g.file} (byte for byte; SHA-256 not available).`;
    } else if (difference < 0) {
        match.textContent = `No match: the bytes equal ${g.file}, but the SHA-256 differs.`;
    } else {
        match.textContent =
            `No match: ${numberFormat.format(bytes.length)} bytes against ${numberFormat.format(g.bytes)} ` +
            `in ${g.file}; the first difference is at byte offset ${numberFormat.format(difference)}.`;
        showDifference(name, bytes, fromHex(g.hex), g.file, difference);
    }
}

// The first line where the run's report and the golden file differ, both
// as a console shows them (code page 866 decoded, pages together).
function showDifference(name, bytes, goldenBytes, goldenFile, offset) {
    const ours = screenLines(consoleScreen(decodeReport(bytes)));
    const theirs = screenLines(consoleScreen(decodeReport(goldenBytes)));
    let line = 0;
    while (line < ours.length && line < theirs.length && ours[line] === theirs[line])
        ++line;
    const box = $(`${name}-difference`);
    const [intro, run, gold] = [$(`${name}-diff-intro`), $(`${name}-diff-run`), $(`${name}-diff-golden`)];
    const absent = (count) => `(no line ${line + 1}: this text has ${count} lines)`;
    if (line === ours.length && line === theirs.length) {
        intro.textContent =
            `A console shows the same lines for both; they differ in bytes that it does not show, first at ` +
            `offset ${numberFormat.format(offset)}: ${hexByte(bytes[offset])} in the run, ` +
            `${hexByte(goldenBytes[offset])} in ${goldenFile}.`;
        run.textContent = '';
        gold.textContent = '';
        box.dataset.line = '';
    } else {
        const a = line < ours.length ? ours[line] : null;
        const b = line < theirs.length ? theirs[line] : null;
        let column = 0;
        while (a !== null && b !== null && column < a.length && a[column] === b[column])
            ++column;
        intro.textContent =
            `The first line that differs is line ${line + 1} of the report, as a console shows it` +
            (a !== null && b !== null ? `, from column ${column + 1} on (marked):` : ':');
        showLine(run, a, column, absent(ours.length));
        showLine(gold, b, column, absent(theirs.length));
        box.dataset.line = String(line + 1);
    }
    $(`${name}-diff-golden-label`).textContent = `as ${goldenFile} has it`;
    box.hidden = false;
    // Where the line is wider than its box, the marked part is scrolled into it.
    for (const pre of [run, gold]) {
        const mark = pre.querySelector('mark');
        if (mark)
            pre.scrollLeft = Math.max(0, mark.offsetLeft - pre.clientWidth / 2);
    }
}

// One line of a difference: the same text, then the rest marked.
function showLine(pre, text, column, missing) {
    if (text === null) {
        pre.textContent = missing;
        return;
    }
    const mark = document.createElement('mark');
    mark.textContent = text.slice(column);  // empty where the line ends first: the style says so
    pre.replaceChildren(document.createTextNode(text.slice(0, column)), mark);
}

const hexByte = (b) => (b === undefined ? 'nothing (the end)' : `byte ${b.toString(16).padStart(2, '0')}`);

// The line at the top: whether both reports match their golden files.
function updateSummary() {
    const summary = $('summary');
    const parts = [];
    let settled = true;
    let allMatch = true;
    for (const name of PROGRAMS) {
        const state = $(`${name}-section`).dataset.state;
        const match = $(`${name}-match`).dataset.match;
        if (state === 'idle' || state === 'running') {
            settled = false;
            parts.push(`${name} is still running`);
            allMatch = false;
        } else if (state === 'error') {
            parts.push(`${name} could not be run, so its report was not compared`);
            allMatch = false;
        } else if (match === 'yes') {
            parts.push(`${name}'s report matches its golden file`);
        } else if (match === 'no') {
            parts.push(`${name}'s report does not match its golden file`);
            allMatch = false;
        } else {
            parts.push(`${name}'s report could not be compared with its golden file`);
            allMatch = false;
        }
    }
    if (!settled && parts.every((p) => p.endsWith('still running'))) {
        summary.hidden = true;
        return;
    }
    summary.hidden = false;
    summary.dataset.match = allMatch ? 'yes' : settled ? 'no' : 'unknown';
    summary.textContent = allMatch
        ? 'Both reports match their golden files.'
        : `${parts.join('; ')}.`;
}

const running = {};

async function runSection(name) {
    if (running[name])
        return;
    running[name] = true;
    const section = $(`${name}-section`);
    const button = $(`${name}-run`);
    button.disabled = true;
    resetSection(name);
    section.dataset.state = 'running';
    $(`${name}-outcome`).textContent = 'loading…';
    updateSummary();
    try {
        let run;
        try {
            run = await runModule(name, [], (file) => {
                $(`${name}-outcome`).textContent = `loading ${file}…`;
            });
        } catch (error) {
            section.dataset.state = 'error';
            $(`${name}-outcome`).textContent = '';
            showMessage($(`${name}-message`), error.message);
            results[name] = [];
            return;
        }
        const screen = consoleScreen(decodeReport(run.stdout));
        showScreen($(`${name}-text`), screen);
        if (run.stderr.length > 0) {
            showScreen($(`${name}-stderr`), consoleScreen(decodeReport(run.stderr)));
            $(`${name}-stderr`).hidden = false;
        }
        const file = modules[name].file;
        $(`${name}-status`).textContent = run.status === null ? 'none' : String(run.status);
        $(`${name}-bytes`).textContent = String(run.stdout.length);
        offerDownload(name, run.stdout);

        const notes = [];
        if (run.trap) {
            $(`${name}-outcome`).textContent = '(stopped by a trap)';
            notes.push(`${file} stopped with a trap: ${run.trap.message}. Below is what it wrote before.`);
        } else if (run.status === 0) {
            $(`${name}-outcome`).textContent = '(a normal end)';
        } else if (run.status === 1) {
            $(`${name}-outcome`).textContent = '(ended with a failure)';
            notes.push(
                run.stdout.length > 0 && run.stderr.length === 0
                    ? `${name} ended with a failure (exit status 1): its error report ends the text below.`
                    : `${name} ended with a failure (exit status 1): its report is below.`);
        } else {
            $(`${name}-outcome`).textContent = '(ended unsuccessfully)';
            notes.push(`${name} ended with exit status ${run.status}.`);
        }
        if (run.stderr.length > 0)
            notes.push('It wrote to standard error too: that text is shown below the report.');
        if (run.unsupported.length > 0)
            notes.push(
                `It asked for calls that this page does not provide (they answered ENOSYS): ${run.unsupported.join(', ')}.`);
        showMessage($(`${name}-message`), notes.join(' '));

        results[name] = (name === 'kvad' ? readKvad : readEkst)(screenLines(screen));
        await compareWithGolden(name, run.stdout);
        section.dataset.state = run.status === 0 && !run.trap ? 'done' : 'failed';
    } finally {
        figure.setMinima(name, results[name]);
        closeUp.setMinima(name, results[name]);
        updateMinima();
        updateSummary();
        button.disabled = false;
        running[name] = false;
    }
}

// --- The calls of f -----------------------------------------------------

// kvad's calls for one k, in order: the grid search (a number of calls that
// depends on how often the minimum so far moves), then Simpson's rule with
// 100 and with 200 subintervals, 3 calls for each panel of two.
const SIMPSON_CALLS = [3 * (100 / 2), 3 * (200 / 2)];

const probes = { loaded: false, kvad: [], ekst: [], passes: [] };

// The record of calls on standard error: "<program> <k> <bits>" a line.
function readCalls(bytes, program) {
    const view = new DataView(new ArrayBuffer(4));
    const calls = [];
    let other = 0;
    for (const line of new TextDecoder('ascii').decode(bytes).split('\n')) {
        const m = /^(kvad|ekst) (-?\d+) ([0-9a-f]{8})$/.exec(line);
        if (!m || m[1] !== program) {
            if (line !== '')
                ++other;
            continue;
        }
        view.setUint32(0, parseInt(m[3], 16));
        calls.push({ k: Number(m[2]), bits: m[3], x: view.getFloat32(0) });
    }
    return { calls, other };
}

// Runs of consecutive calls with the same k.
function byK(calls) {
    const groups = [];
    for (const call of calls) {
        if (groups.length === 0 || groups[groups.length - 1][0].k !== call.k)
            groups.push([]);
        groups[groups.length - 1].push(call);
    }
    return groups;
}

function markKvadPhases(calls) {
    const [first, second] = SIMPSON_CALLS;
    for (const group of byK(calls)) {
        const n = group.length;
        group.forEach((call, i) => {
            if (n < first + second || i < n - first - second)
                call.phase = 'grid';
            else if (i < n - second)
                call.phase = 'simpson-100';
            else
                call.phase = 'simpson-200';
        });
    }
}

// ekst's calls come in pairs, one pair a pass: f at the right end, then at
// the left end of the interval being halved. Numbers the passes over the
// whole run and returns them.
function markEkstPasses(calls) {
    const passes = [];
    for (const group of byK(calls)) {
        for (let i = 0; i < group.length; i += 2) {
            const pair = group.slice(i, i + 2);
            const pass = { k: group[0].k, ofK: i / 2 + 1, passesOfK: Math.ceil(group.length / 2), calls: pair };
            passes.push(pass);
            for (const call of pair)
                call.pass = passes.length;
        }
    }
    return passes;
}

let currentPass = 1;

function showPass(pass) {
    const total = probes.passes.length;
    currentPass = Math.min(Math.max(pass, 1), Math.max(total, 1));
    const slider = $('ekst-pass');
    slider.max = String(Math.max(total, 1));
    slider.value = String(currentPass);
    const p = probes.passes[currentPass - 1];
    if (!p) {
        $('ekst-pass-label').textContent = 'ekst made no calls of f.';
        figure.setPass(0, null);
        return;
    }
    const xs = p.calls.map((c) => c.x);
    figure.setPass(currentPass, [Math.min(...xs), Math.max(...xs)]);
    if ($('zoom').value === 'bracket')
        applyZoom();
    $('ekst-pass-label').textContent =
        `Pass ${currentPass} of ${total}: k = ${p.k}, its pass ${p.ofK} of ${p.passesOfK}; ` +
        `f at x = ${p.calls.map((c) => shortReal(c.x)).join(' and ')}.`;
    $('ekst-first-pass').disabled = currentPass <= 1;
    $('ekst-prev-pass').disabled = currentPass <= 1;
    $('ekst-next-pass').disabled = currentPass >= total;
    $('ekst-all-passes').disabled = currentPass >= total;
}

function reportOfProbeRun(name, run) {
    const g = golden && golden[name];
    const element = $(`${name}-probe-report`);
    const end = run.trap ? `with a trap: ${run.trap.message}` : `with exit status ${run.status}`;
    const how = run.status === 0 && !run.trap ? '' : ` It ended ${end}.`;
    if (!g) {
        element.textContent = `The recorded run of ${name}'s driver wrote ${numberFormat.format(run.stdout.length)} bytes.${how}`;
        return;
    }
    const same = firstDifference(run.stdout, fromHex(g.hex)) < 0;
    element.dataset.match = same ? 'yes' : 'no';
    element.textContent =
        (same
            ? `The recorded run of ${name}'s driver wrote the very bytes of ${g.file}.`
            : `The recorded run of ${name}'s driver wrote other bytes than ${g.file} ` +
              `(${numberFormat.format(run.stdout.length)} bytes).`) + how;
}

async function loadProbes() {
    const section = $('probes-section');
    section.dataset.state = 'running';
    showMessage($('probes-message'), 'Recording the calls…');
    await nextFrame();
    const notes = [];
    let failed = false;
    for (const name of PROGRAMS) {
        let run;
        try {
            run = await runModule('probes', [name]);
        } catch (error) {
            section.dataset.state = 'error';
            showMessage($('probes-message'), error.message);
            return;
        }
        const { calls, other } = readCalls(run.stderr, name);
        if (name === 'kvad')
            markKvadPhases(calls);
        else
            probes.passes = markEkstPasses(calls);
        probes[name] = calls;
        figure.setProbes(name, calls);
        const count = $(`${name}-probe-count`);
        count.textContent = numberFormat.format(calls.length);
        count.dataset.count = String(calls.length);
        if (other > 0)
            notes.push(`${numberFormat.format(other)} lines of the record of ${name}'s calls could not be read.`);
        if (run.status !== 0 || run.trap)
            failed = true;
        reportOfProbeRun(name, run);
    }
    const phases = ['grid', 'simpson-100', 'simpson-200'].map((phase) => probes.kvad.filter((c) => c.phase === phase).length);
    $('kvad-probe-phases').textContent =
        `${numberFormat.format(phases[0])} in the grid searches, ` +
        `${numberFormat.format(phases[1])} and ${numberFormat.format(phases[2])} ` +
        'in the Simpson sums with 100 and 200 subintervals';
    showPass(1);
    probes.loaded = true;
    section.dataset.state = failed ? 'failed' : 'done';
    showMessage($('probes-message'), notes.join(' '));
}

// The range that the picture shows: the whole of it, the bracket of ekst's
// shown pass, or [0, a] of kvad's nodes for one k.
function applyZoom() {
    const zoom = $('zoom').value;
    const p = probes.passes[currentPass - 1];
    if (zoom === 'bracket' && p) {
        const xs = p.calls.map((c) => c.x);
        const [lo, hi] = [Math.min(...xs), Math.max(...xs)];
        const margin = Math.max(hi - lo, 1e-7) * 0.6;
        figure.setView(
            { x: [lo - margin, hi + margin], k: p.k, what: `the bracket of ekst's pass ${currentPass} (k = ${p.k})` },
            p.calls.map((c) => f(c.x, c.k)));
        return;
    }
    const nodes = /^nodes-(\d+)$/.exec(zoom);
    if (nodes) {
        const k = Number(nodes[1]);
        const xs = probes.kvad.filter((c) => c.k === k && c.phase !== 'grid').map((c) => c.x);
        const kvad = results.kvad.find((r) => r.k === k);
        const a = xs.length > 0 ? Math.max(...xs) : kvad ? kvad.abscissa : exactMinimiser(k);
        figure.setView({ x: [-0.03 * a, 1.03 * a], k, what: `kvad's nodes for k = ${k}, on [0, a] with a = ${shortReal(a)}` });
        return;
    }
    figure.setView(null);
}

async function toggleProbes() {
    const shown = $('probes-toggle').checked;
    $('probes-details').hidden = !shown;
    figure.showProbes(shown);
    if (shown && !probes.loaded && $('probes-section').dataset.state !== 'running')
        await loadProbes();
}

// --- Start --------------------------------------------------------------

async function start() {
    const notes = [];
    if (!hasWebAssembly)
        notes.push('This browser has no WebAssembly: the programs cannot run here, and only the curves are drawn.');
    if (!hasDigest)
        notes.push(
            'This page is not in a secure context, so the browser gives it no SHA-256 (crypto.subtle): the bytes ' +
            'are compared with the golden files one by one instead. Open it from http://127.0.0.1 or http://localhost.');
    showMessage($('page-notes'), notes.join(' '));
    goldenReady = loadGolden().then(() => {
        if (goldenProblem)
            showMessage($('page-notes'), [...notes, goldenProblem].join(' '));
    });

    for (const name of PROGRAMS) {
        const { file, refused } = modules[name];
        const args = modules[name].args.map((a) => ` ${a}`).join('');
        $(`${name}-file`).textContent = refused ? '' : `module: ${file}${args}`;
        $(`${name}-run`).addEventListener('click', () => runSection(name));
    }
    $('probes-toggle').addEventListener('change', toggleProbes);
    $('ekst-first-pass').addEventListener('click', () => showPass(1));
    $('ekst-prev-pass').addEventListener('click', () => showPass(currentPass - 1));
    $('ekst-next-pass').addEventListener('click', () => showPass(currentPass + 1));
    $('ekst-all-passes').addEventListener('click', () => showPass(probes.passes.length));
    $('ekst-pass').addEventListener('input', (event) => showPass(Number(event.target.value)));
    $('zoom').addEventListener('change', applyZoom);
    $('kvad-phase').addEventListener('change', () => figure.setKvadPhase($('kvad-phase').value));
    const phase = params.get('phase');
    if (phase !== null && [...$('kvad-phase').options].some((o) => o.value === phase))
        $('kvad-phase').value = phase;
    figure.setKvadPhase($('kvad-phase').value);
    updateMinima();
    if (params.getAll('show').includes('probes'))
        $('probes-toggle').checked = true;

    // Each program on its own: one that stalls or fails leaves the other.
    await Promise.all(PROGRAMS.map((name) => runSection(name)));
    $('page-loading').hidden = true;
    if ($('probes-toggle').checked) {
        await toggleProbes();
        const pass = Number(params.get('pass'));
        if (Number.isInteger(pass) && pass > 0)
            showPass(pass);
        const zoom = params.get('zoom');
        if (zoom !== null && [...$('zoom').options].some((o) => o.value === zoom)) {
            $('zoom').value = zoom;
            applyZoom();
        }
    }
}

start();
