// The section "Explore the methods": the programs' routines run by
// explore.wasm for the parameters that the visitor chooses (k, the grid's
// steps n, Simpson's subintervals m, the halving's eps), beside the exact
// values, with the convergence of Simpson's rule and Runge's refinement
// and the halving's passes.
//
// explore.wasm K N M EPS-BITS writes its numbers on standard output, one
// record a line (web/explore_core.h says which); the routines' own console
// records go to standard error and are not read. Every number shown comes
// from that output: a single as its bits, a double as its bits.
//
// For tests: #explore-section has data-state (idle, running, done, refused,
// failed, error) and data-runs (the runs made); the fields #explore-k,
// #explore-n, #explore-m, #explore-eps with their messages
// #explore-k-message and so on; the tables #explore-results (tr[data-row],
// td[data-col] with data-bits) and #explore-passes, #explore-sweep;
// #explore-order, #explore-order-runge, #explore-floor (data-bits or
// data-from); the figures svg#explore-convergence and svg#explore-halving,
// with their downloads #explore-convergence-download and
// #explore-halving-download; #explore-permalink.
//
// Parameters in the address: #k=2&n=100&m=100&eps=1.0E-4 (any of them; the
// rest keep the programs' values).

import { shortReal as fewestDigits, titleAndDesc } from './figure.js';
import { compileModule, runProgram } from './wasi.js';

const SVG = 'http://www.w3.org/2000/svg';
const DEFAULTS = { k: '2', n: '100', m: '100', eps: '1.0E-4' };
const FIELDS = [
    { name: 'k', label: 'k', hint: 'an integer from 1 to 100' },
    { name: 'n', label: 'Grid steps n', hint: 'an integer from 2 to 100000' },
    { name: 'm', label: 'Simpson subintervals m (and 2m)', hint: 'even, from 2 to 65536' },
    { name: 'eps', label: 'Halving tolerance eps', hint: 'from the spacing of singles at k to k' },
];
const COLOURS = { simpson: '#1b7f5a', runge: '#1f5fbf', halving: '#c8590a', floor: '#6b3fa0', ink: '#1d232a',
    muted: '#56606b', grid: '#8a9199' };

// ---------------------------------------------------------------- numbers

const scratch = new DataView(new ArrayBuffer(8));

function single(hex) {
    scratch.setUint32(0, parseInt(hex, 16));
    return scratch.getFloat32(0);
}

function double(hex) {
    scratch.setUint32(0, parseInt(hex.slice(0, 8), 16));
    scratch.setUint32(4, parseInt(hex.slice(8), 16));
    return scratch.getFloat64(0);
}

function singleBits(x) {
    scratch.setFloat32(0, x);
    return scratch.getUint32(0).toString(16).padStart(8, '0');
}

const minus = (text) => text.replace(/^-/, '−').replace('e-', 'e−');

// A single with the fewest digits that give it back, with a true minus.
const shortReal = (x) => minus(fewestDigits(x));

const exact = (x) => minus(String(Number(x.toPrecision(10))));
const small = (x) => (x === 0 ? '0' : minus(x.toExponential(2)));
const decimal = (x, digits) => minus(x.toFixed(digits));
const count = (n) => Number(n).toLocaleString('en-US');

// The records of explore.wasm's output: [{ type, fields }], or null if the
// output does not end with its closing record.
function parseOutput(text) {
    const records = [];
    for (const line of text.split('\n')) {
        if (line === '')
            continue;
        const [type, ...rest] = line.split(' ');
        const fields = {};
        for (const item of rest) {
            const at = item.indexOf('=');
            fields[item.slice(0, at)] = item.slice(at + 1);
        }
        records.push({ type, fields });
    }
    return records.length !== 0 && records[records.length - 1].type === 'end' ? records : null;
}

// ---------------------------------------------------------------- parameters

// The spacing of singles at k: the least eps with which the halving ends.
const epsMin = (k) => 2 ** (Math.floor(Math.log2(k)) - 23);

// Checks the texts of the fields: { values, errors, ok }, with a message
// for each field that is wrong.
function validate(texts) {
    const errors = {};
    const values = {};
    const integer = (name, lo, hi, what) => {
        const text = texts[name].trim();
        if (!/^\+?\d+$/.test(text) || Number(text) < lo || Number(text) > hi)
            errors[name] = `${what} must be an integer from ${count(lo)} to ${count(hi)}.`;
        else
            values[name] = Number(text);
    };
    integer('k', 1, 100, 'k');
    integer('n', 2, 100000, 'The grid steps');
    integer('m', 2, 65536, 'Simpson’s subintervals');
    if (values.m !== undefined && values.m % 2 !== 0) {
        errors.m = `Simpson’s subintervals must be even: ${values.m} is odd.`;
        delete values.m;
    }
    const epsText = texts.eps.trim();
    if (!/^\+?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(epsText)) {
        errors.eps = 'eps must be a number, such as 1.0E-4 or 0.001.';
    } else {
        const eps = Math.fround(Number(epsText));
        const k = values.k;
        if (!(eps > 0) || !Number.isFinite(eps))
            errors.eps = 'eps must be a positive number.';
        else if (k !== undefined && eps < epsMin(k))
            errors.eps = `eps must be at least ${shortReal(epsMin(k))}, the spacing of singles at k = ${k}: ` +
                'below it the halving would never end.';
        else if (k !== undefined && eps > k)
            errors.eps = `eps must be at most k = ${k}.`;
        else
            values.eps = eps;
    }
    return { values, errors, ok: Object.keys(errors).length === 0 };
}

function hashParameters() {
    const params = new URLSearchParams(window.location.hash.slice(1));
    const texts = {};
    for (const { name } of FIELDS)
        texts[name] = params.has(name) ? params.get(name) : DEFAULTS[name];
    return texts;
}

function hashOf(texts) {
    return `#${new URLSearchParams(FIELDS.map(({ name }) => [name, texts[name].trim()])).toString()}`;
}

// ---------------------------------------------------------------- drawing

// An element (of SVG, or of HTML with html) with its attributes, put into
// parent.
function make(e, attributes, parent, text) {
    for (const [key, value] of Object.entries(attributes))
        e.setAttribute(key, String(value));
    if (text !== null)
        e.textContent = text;
    if (parent)
        parent.appendChild(e);
    return e;
}
const element = (name, attributes = {}, parent = null, text = null) =>
    make(document.createElementNS(SVG, name), attributes, parent, text);
const html = (name, attributes = {}, parent = null, text = null) =>
    make(document.createElement(name), attributes, parent, text);

// A log-log frame: x from 2^x0 to 2^x1 (ticks at powers of 2), y over
// decades from 10^y0 to 10^y1. Returns the scales.
function logFrame(svg, size, { x0, x1, xLabel, xTick, y0, y1, yLabel }) {
    const { width, height, margin } = size;
    const sx = (lx) => margin.left + ((lx - x0) / (x1 - x0)) * (width - margin.left - margin.right);
    const sy = (ly) => margin.top + ((y1 - ly) / (y1 - y0)) * (height - margin.top - margin.bottom);
    const bottom = height - margin.bottom;
    const axes = element('g', { class: 'axes', 'font-size': 13, 'font-family': 'system-ui, sans-serif' }, svg);
    for (let d = y0; d <= y1; ++d) {
        element('line', { x1: sx(x0), x2: sx(x1), y1: sy(d), y2: sy(d), stroke: COLOURS.grid, 'stroke-width': 0.5 }, axes);
        element('text', { x: margin.left - 6, y: sy(d) + 4, 'text-anchor': 'end', fill: COLOURS.muted }, axes,
            minus(`1e${d}`));
    }
    for (const lx of xTick) {
        element('line', { x1: sx(lx), x2: sx(lx), y1: sy(y0), y2: sy(y1), stroke: COLOURS.grid, 'stroke-width': 0.5 }, axes);
        element('text', { x: sx(lx), y: bottom + 16, 'text-anchor': 'middle', fill: COLOURS.muted },
            axes, xLabel(lx));
    }
    element('rect', { x: sx(x0), y: sy(y1), width: sx(x1) - sx(x0), height: sy(y0) - sy(y1), fill: 'none',
        stroke: COLOURS.muted }, axes);
    element('text', { x: (sx(x0) + sx(x1)) / 2, y: size.plot - 6, 'text-anchor': 'middle', fill: COLOURS.ink }, axes,
        size.xTitle);
    element('text', { x: 14, y: (sy(y0) + sy(y1)) / 2, 'text-anchor': 'middle', fill: COLOURS.ink,
        transform: `rotate(-90 14 ${(sy(y0) + sy(y1)) / 2})` }, axes, yLabel);
    return { sx, sy };
}

function decades(values) {
    const logs = values.filter((v) => v > 0).map(Math.log10);
    return [Math.floor(Math.min(...logs)), Math.ceil(Math.max(...logs))];
}

// A series of marks (circles or squares) joined by a line; points with a
// zero value are left out.
function series(svg, points, { colour, shape, dash, cls, label }) {
    const g = element('g', { class: cls }, svg);
    const shown = points.filter((p) => p.v > 0);
    if (shown.length > 1)
        element('path', { d: `M${shown.map((p) => `${p.x.toFixed(1)},${p.y.toFixed(1)}`).join('L')}`, fill: 'none',
            stroke: colour, 'stroke-width': 2, 'stroke-dasharray': dash ?? 'none' }, g);
    for (const p of shown) {
        const mark = shape === 'square'
            ? element('rect', { x: p.x - 4, y: p.y - 4, width: 8, height: 8, fill: '#ffffff', stroke: colour,
                'stroke-width': 2, class: 'mark' }, g)
            : element('circle', { cx: p.x, cy: p.y, r: 4, fill: colour, class: 'mark' }, g);
        for (const [key, value] of Object.entries(p.data ?? {}))
            mark.setAttribute(`data-${key}`, value);
        element('title', {}, mark, `${label}: ${p.title}`);
    }
    return g;
}

function legend(svg, x, y, items) {
    const g = element('g', { class: 'legend', 'font-size': 13, 'font-family': 'system-ui, sans-serif' }, svg);
    items.forEach(({ colour, shape, dash, text }, i) => {
        const cy = y + 18 * i;
        element('line', { x1: x, x2: x + 26, y1: cy, y2: cy, stroke: colour, 'stroke-width': 2,
            'stroke-dasharray': dash ?? 'none' }, g);
        if (shape === 'square')
            element('rect', { x: x + 9, y: cy - 4, width: 8, height: 8, fill: '#ffffff', stroke: colour, 'stroke-width': 2 }, g);
        else if (shape === 'circle')
            element('circle', { cx: x + 13, cy, r: 4, fill: colour }, g);
        element('text', { x: x + 32, y: cy + 4, fill: COLOURS.ink }, g, text);
    });
}

// The plot's size in the units of its viewBox: the width that it is shown
// at (from 340 to 640), so that its text keeps its size on a phone; the
// legend's rows below the frame.
function sizeFor(svg, legendRows) {
    const shown = Math.round(svg.parentElement?.clientWidth || 640);
    const width = Math.max(340, Math.min(640, shown));
    const plot = width < 500 ? 300 : 360;
    return { width, height: plot + 18 * legendRows + 12, plot,
        margin: { left: 58, right: 28, top: 14, bottom: 18 * legendRows + 12 + 42 } };
}

function clear(svg, size) {
    svg.replaceChildren();
    svg.setAttribute('viewBox', `0 0 ${size.width} ${size.height}`);
    svg.dataset.width = size.width;
    element('rect', { width: size.width, height: size.height, fill: '#ffffff' }, svg);  // also in a download
}

function drawConvergence(svg, run) {
    const size = sizeFor(svg, 4);
    clear(svg, size);
    const { sweep, order, floor } = run;
    const all = sweep.flatMap((p) => [Math.abs(p.error), Math.abs(p.rError)]).concat([floor.unit]);
    const [y0, y1] = decades(all);
    titleAndDesc(svg, `Convergence for k = ${run.k}: |error| against the subintervals m`,
        `Log-log plot of |Simpson(m) − I| and |Runge(m, 2m) − I| for m = 2 to 65,536, where I is the exact integral ` +
        `from 0 to ${shortReal(run.grid.x)}. Both fall with a slope of about ${decimal(order.simpson, 2)} ` +
        `(Runge's rule assumes 4) up to m = ${count(order.to)}` +
        (floor.from ? `; from m = ${count(floor.from)} on, single-precision storage keeps the error between ` +
            `${small(floor.low)} and ${small(floor.high)}.` : '.'));
    const frame = logFrame(svg, { ...size, xTitle: 'subintervals m (log scale)' }, {
        x0: 1, x1: 16, y0, y1, xTick: [1, 4, 7, 10, 13, 16], xLabel: (lx) => count(2 ** lx),
        yLabel: '|error| (log scale)',
    });
    const at = (m, v) => ({ x: frame.sx(Math.log2(m)), y: frame.sy(Math.log10(v)) });
    if (floor.from) {
        const x = frame.sx(Math.log2(floor.from));
        const g = element('g', { class: 'floor' }, svg);
        element('rect', { x, y: frame.sy(Math.log10(floor.high)), width: frame.sx(16) - x,
            height: Math.max(1, frame.sy(Math.log10(floor.low)) - frame.sy(Math.log10(floor.high))),
            fill: COLOURS.floor, 'fill-opacity': 0.1, stroke: COLOURS.floor, 'stroke-dasharray': '5 3' }, g);
        element('text', { x: x + 4, y: frame.sy(Math.log10(floor.high)) - 6, fill: COLOURS.floor, 'font-size': 13,
            'font-family': 'system-ui, sans-serif' }, g, 'the floor');
    }
    const unitY = frame.sy(Math.log10(floor.unit));
    element('line', { x1: frame.sx(1), x2: frame.sx(16), y1: unitY, y2: unitY, stroke: COLOURS.floor,
        'stroke-width': 1.5, 'stroke-dasharray': '2 3', class: 'unit' }, svg);
    series(svg, sweep.map((p) => ({ ...at(p.m, Math.abs(p.error)), v: Math.abs(p.error), data: { m: p.m },
        title: `m = ${count(p.m)}, S = ${shortReal(p.s)}, |error| = ${small(Math.abs(p.error))}` })),
    { colour: COLOURS.simpson, shape: 'circle', cls: 'simpson-error', label: 'Simpson' });
    series(svg, sweep.map((p) => ({ ...at(p.m, Math.abs(p.rError)), v: Math.abs(p.rError), data: { m: p.m },
        title: `m = ${count(p.m)}, R = ${shortReal(p.r)}, |error| = ${small(Math.abs(p.rError))}` })),
    { colour: COLOURS.runge, shape: 'square', dash: '7 4', cls: 'runge-error', label: 'Runge' });
    // The fitted line over the fit's range, over the marks.
    const first = sweep[0];
    const last = sweep.find((p) => p.m === order.to) ?? first;
    if (order.simpson > 0 && last !== first) {
        const lm0 = Math.log2(first.m);
        const lm1 = Math.log2(last.m);
        const ly = sweep.filter((p) => p.m <= order.to).map((p) => Math.log2(Math.abs(p.error)));
        const meanX = (lm0 + lm1) / 2;
        const meanY = ly.reduce((a, b) => a + b, 0) / ly.length;
        const yAt = (lx) => (meanY - order.simpson * (lx - meanX)) * Math.log10(2);
        element('path', { class: 'fit', d: `M${frame.sx(lm0)},${frame.sy(yAt(lm0))}L${frame.sx(lm1)},${frame.sy(yAt(lm1))}`,
            stroke: COLOURS.ink, 'stroke-width': 1, 'stroke-dasharray': '6 4', fill: 'none' }, svg);
    }
    legend(svg, size.margin.left, size.plot + 14, [
        { colour: COLOURS.simpson, shape: 'circle', text: '|Simpson(m) − I|' },
        { colour: COLOURS.runge, shape: 'square', dash: '7 4', text: '|Runge(m, 2m) − I|' },
        { colour: COLOURS.ink, dash: '6 4', text: `fitted slope −${decimal(order.simpson, 2)}` },
        { colour: COLOURS.floor, dash: '2 3', text: '½ ulp of I as a single' },
    ]);
}

function drawHalving(svg, run) {
    const size = sizeFor(svg, 3);
    clear(svg, size);
    const passes = run.passes;
    const values = passes.flatMap((p) => [p.width, Math.abs(p.distance)]).concat([run.eps]);
    const [y0, y1] = decades(values);
    titleAndDesc(svg, `Halving for k = ${run.k}, eps = ${shortReal(run.eps)}: pass by pass`,
        `The width of the interval that each of the ${passes.length} passes examines halves from ${run.k} down to ` +
        `${small(passes[passes.length - 1].width)}; the distance of its midpoint from 2k/5 falls with it, ` +
        `ending at ${small(Math.abs(run.halving.error))} for the result ${shortReal(run.halving.x)}.`);
    const n = passes.length;
    const step = n <= 12 ? 1 : n <= 30 ? 3 : 5;
    const ticks = [];
    for (let i = 1; i <= n; i += step)
        ticks.push(i);
    const sx0 = 0.5;
    const sx1 = n + 0.5;
    const frame = logFrame(svg, { ...size, xTitle: 'pass' }, {
        x0: sx0, x1: sx1, y0, y1, xTick: ticks, xLabel: (i) => String(i), yLabel: 'length (log scale)',
    });
    const epsY = frame.sy(Math.log10(run.eps));
    element('line', { class: 'eps', x1: frame.sx(sx0), x2: frame.sx(sx1), y1: epsY, y2: epsY, stroke: COLOURS.floor,
        'stroke-width': 1.5, 'stroke-dasharray': '2 3' }, svg);
    series(svg, passes.map((p) => ({ x: frame.sx(p.i), y: frame.sy(Math.log10(p.width)), v: p.width, data: { pass: p.i },
        title: `pass ${p.i}: [${shortReal(p.left)}, ${shortReal(p.right)}], width ${small(p.width)}` })),
    { colour: COLOURS.halving, shape: 'square', cls: 'width', label: 'width' });
    series(svg, passes.map((p) => ({ x: frame.sx(p.i), y: frame.sy(Math.log10(Math.abs(p.distance))),
        v: Math.abs(p.distance), data: { pass: p.i },
        title: `pass ${p.i}: midpoint − 2k/5 = ${small(p.distance)}` })),
    { colour: COLOURS.runge, shape: 'circle', dash: '7 4', cls: 'distance', label: 'distance' });
    legend(svg, size.margin.left, size.plot + 14, [
        { colour: COLOURS.halving, shape: 'square', text: 'width of the interval' },
        { colour: COLOURS.runge, shape: 'circle', dash: '7 4', text: '|its midpoint − 2k/5|' },
        { colour: COLOURS.floor, dash: '2 3', text: `eps = ${shortReal(run.eps)}` },
    ]);
}

// A download of the SVG as it is drawn, standing alone.
function offerDownload(link, svg, file) {
    if (link.href.startsWith('blob:'))
        URL.revokeObjectURL(link.href);
    const copy = svg.cloneNode(true);
    copy.setAttribute('xmlns', SVG);
    const [, , width, height] = svg.getAttribute('viewBox').split(' ');
    copy.setAttribute('width', width);
    copy.setAttribute('height', height);
    const text = `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}\n`;
    link.href = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
    link.download = file;
    link.hidden = false;
}

// ---------------------------------------------------------------- the run

// The run's numbers from explore.wasm's records.
function readRun(records) {
    const by = (type) => records.filter((r) => r.type === type).map((r) => r.fields);
    const one = (type) => by(type)[0];
    const header = one('explore');
    const result = (f, name) => ({ x: single(f[name]), exact: double(f.exact), error: double(f.error), calls: f.calls,
        bits: f[name] });
    const order = one('order');
    const floor = one('floor');
    return {
        k: Number(header.k), n: Number(header.n), m: Number(header.m), eps: single(header.eps), epsBits: header.eps,
        grid: result(one('grid'), 'x'),
        simpson: by('simpson').map((f) => ({ ...result(f, 's'), m: Number(f.m) })),
        runge: result(one('runge'), 'r'),
        halving: { ...result(one('halving'), 'x'), passes: Number(one('halving').passes) },
        passes: by('pass').map((f) => ({ i: Number(f.i), left: single(f.left), right: single(f.right),
            width: double(f.width), distance: double(f.distance) })),
        sweep: by('sweep').map((f) => ({ m: Number(f.m), s: single(f.s), error: double(f.error), r: single(f.r),
            rError: double(f['r-error']), bits: f })),
        order: { simpson: double(order.simpson), runge: double(order.runge), simpsonBits: order.simpson,
            rungeBits: order.runge, from: Number(order.from), to: Number(order['to']), rungeTo: Number(order['runge-to']),
            assumed: Number(order.assumed) },
        floor: { from: Number(floor.from), low: double(floor.low), high: double(floor.high), unit: double(floor.unit),
            bits: floor },
    };
}

// The rows of a table: for each, its attributes, its heading, and its cells
// as [attributes, text].
function fillRows(table, rows) {
    const body = table.tBodies[0];
    body.replaceChildren();
    for (const { attributes, head, cells } of rows) {
        const tr = html('tr', attributes, body);
        html('th', { scope: 'row' }, tr, head);
        for (const [cellAttributes, text] of cells)
            html('td', cellAttributes, tr, text);
    }
}

function fillResults(table, run) {
    const [s1, s2] = run.simpson;
    fillRows(table, [
        ['grid', `Grid search, ${count(run.n)} steps: x of the least f`, run.grid],
        ['simpson-m', `Simpson, m = ${count(s1.m)}: ∫₀ᵃ f dx, a the grid’s x`, s1],
        ['simpson-2m', `Simpson, 2m = ${count(s2.m)}`, s2],
        ['runge', 'Runge: R = S₂ + (S₂ − S₁)/15', run.runge],
        ['halving', `Halving, ${run.halving.passes} passes: x`, run.halving],
    ].map(([id, head, r]) => ({ attributes: { 'data-row': id }, head, cells: [
        [{ 'data-col': 'result', 'data-bits': r.bits }, shortReal(r.x)], [{ 'data-col': 'exact' }, exact(r.exact)],
        [{ 'data-col': 'error' }, small(r.error)], [{ 'data-col': 'calls', 'data-count': r.calls }, count(r.calls)],
    ] })));
}

function fillSweep(table, run) {
    fillRows(table, run.sweep.map((p) => ({ attributes: { 'data-m': p.m }, head: count(p.m), cells: [
        [{ 'data-col': 's', 'data-bits': p.bits.s }, shortReal(p.s)], [{ 'data-col': 'error' }, small(p.error)],
        [{ 'data-col': 'r', 'data-bits': p.bits.r }, shortReal(p.r)], [{ 'data-col': 'r-error' }, small(p.rError)],
    ] })));
}

function fillPasses(table, run) {
    fillRows(table, run.passes.map((p) => ({ attributes: { 'data-pass': p.i }, head: String(p.i), cells: [
        [{ 'data-col': 'interval', 'data-bits': `${singleBits(p.left)} ${singleBits(p.right)}` },
            `[${shortReal(p.left)}, ${shortReal(p.right)}]`],
        [{ 'data-col': 'width' }, small(p.width)], [{ 'data-col': 'distance' }, small(p.distance)],
    ] })));
}

// What the measured order means for kvad's R, in words, from the run's
// own numbers.
function meaning(run) {
    const p = run.order.simpson;
    const [, s2] = run.simpson;
    const kept = s2.error === 0 ? null : Math.abs(run.runge.error) / Math.abs(s2.error);
    const factor = 2 ** p;
    const parts = [
        `Doubling m divides Simpson’s error by about 2^${decimal(p, 2)} ≈ ${decimal(factor, 1)} here, not by 16: ` +
        'the factor (x²)^(1/3) of f has an unbounded derivative at 0, so the rule’s error does not fall as m⁻⁴. ' +
        `Runge’s rule adds (S₂ − S₁)/15 to S₂, but with this order S₂’s error is about (S₂ − S₁)/${decimal(factor - 1, 1)}: ` +
        `the refinement takes away only about ${Math.round((100 * (factor - 1)) / 15)} % of it, and R converges with ` +
        `the same order (measured ${decimal(run.order.runge, 2)}).`,
    ];
    if (kept !== null)
        parts.push(`For m = ${count(run.simpson[0].m)} and ${count(s2.m)}, |R − I| is ${Math.round(100 * kept)} % of ` +
            '|S₂ − I|: kvad’s R is a little better than its S₂, far from the m⁻⁴ accuracy that the rule promises.');
    return parts.join(' ');
}

// ---------------------------------------------------------------- the section

const table = (id, heads) => `<div class="explore-scroll"><table id="${id}"><thead><tr>${
    heads.map((h) => `<th scope="col">${h}</th>`).join('')}</tr></thead><tbody></tbody></table></div>`;
const plot = (id) => `<figure><svg id="${id}" role="img"></svg><figcaption><a id="${id}-download" hidden>` +
    'Download this plot (SVG)</a></figcaption></figure>';

// The section's content, below its heading.
function build(section) {
    section.replaceChildren(section.querySelector('h2'));
    const fields = FIELDS.map(({ name, label, hint }) => `<div class="explore-field">
  <label for="explore-${name}">${label}</label>
  <input id="explore-${name}" name="${name}" type="text" autocomplete="off" spellcheck="false"
    inputmode="${name === 'eps' ? 'decimal' : 'numeric'}" aria-describedby="explore-${name}-hint explore-${name}-message">
  <span id="explore-${name}-hint" class="explore-hint">${hint}</span>
  <span id="explore-${name}-message" class="explore-message" aria-live="polite"></span></div>`).join('');
    section.insertAdjacentHTML('beforeend', `
<p>The programs’ routines again, built into a module of their own (explore.wasm) with the same arithmetic, for
parameters of your choice: the grid search and Simpson’s rule of kvad, its Runge refinement, and the halving
search of ekst. It starts with the programs’ own parameters.</p>
<form id="explore-form" novalidate><div class="explore-fields">${fields}</div>
<div class="explore-actions"><button type="submit" id="explore-run">Run</button>
<button type="button" id="explore-reset">The programs’ parameters</button>
<a id="explore-permalink" href="#">Link to these parameters</a></div></form>
<p id="explore-status" role="status"></p>
<div id="explore-output" hidden>
<h3>Results</h3>
${table('explore-results', ['Method', 'Result', 'Exact', 'Error', 'Calls of f'])}
<p class="explore-note">Each method’s result beside the exact value (2k/5, or the integral from 0 to a:
(3/8)a^(8/3) − k(3/5)a^(5/3)), its error and its calls of f.</p>
<h3>Convergence</h3>
<p>Measured order of Simpson’s rule: <strong id="explore-order"></strong><span id="explore-order-range"></span>;
of Runge’s refinement: <strong id="explore-order-runge"></strong>. The order that Runge’s rule for Simpson
assumes: <strong id="explore-order-assumed"></strong>.</p>
<p id="explore-floor"></p>
<p id="explore-meaning"></p>
${plot('explore-convergence')}
<details><summary>The numbers of the plot</summary>
${table('explore-sweep', ['m', 'Simpson(m)', 'its error', 'Runge(m, 2m)', 'its error'])}</details>
<h3>Halving</h3>
<p id="explore-halving-text"></p>
${plot('explore-halving')}
<details><summary>The passes</summary>
${table('explore-passes', ['Pass', 'Interval examined', 'Width', 'Midpoint − 2k/5'])}</details>
</div>`);
    const byId = (id) => document.getElementById(id);
    return {
        form: byId('explore-form'),
        inputs: Object.fromEntries(FIELDS.map(({ name }) => [name, byId(`explore-${name}`)])),
        messages: Object.fromEntries(FIELDS.map(({ name }) => [name, byId(`explore-${name}-message`)])),
        results: byId('explore-output'),
        resultsTable: byId('explore-results'),
        sweepTable: byId('explore-sweep'),
        passTable: byId('explore-passes'),
        convergence: byId('explore-convergence'),
        halving: byId('explore-halving'),
    };
}

let shown = null;

function draw(ui, run) {
    drawConvergence(ui.convergence, run);
    drawHalving(ui.halving, run);
    offerDownload(document.getElementById('explore-convergence-download'), ui.convergence,
        `explore-convergence-k${run.k}.svg`);
    offerDownload(document.getElementById('explore-halving-download'), ui.halving, `explore-halving-k${run.k}.svg`);
}

function show(section, ui, run) {
    shown = run;
    fillResults(ui.resultsTable, run);
    fillSweep(ui.sweepTable, run);
    fillPasses(ui.passTable, run);
    const { order, floor } = run;
    const orderText = document.getElementById('explore-order');
    orderText.textContent = decimal(order.simpson, 2);
    orderText.dataset.bits = order.simpsonBits;
    document.getElementById('explore-order-range').textContent =
        ` (the slope of log |error| over log m, fitted from m = ${count(order.from)} to ${count(order.to)})`;
    const rungeText = document.getElementById('explore-order-runge');
    rungeText.textContent = decimal(order.runge, 2);
    rungeText.dataset.bits = order.rungeBits;
    document.getElementById('explore-order-assumed').textContent = String(order.assumed);
    const floorText = document.getElementById('explore-floor');
    Object.assign(floorText.dataset, { from: floor.from, low: floor.bits.low, high: floor.bits.high });
    floorText.textContent = floor.from
        ? `The floor: from m = ${count(floor.from)} on, the error no longer falls. The panel ends and the weighted ` +
          'sum are stored as singles at every pass, and their roundings add up as m grows: the error stays between ' +
          `${small(floor.low)} and ${small(floor.high)}, against ${small(floor.unit)} for half a unit in the last ` +
          'place of the integral’s single.'
        : `The error falls over the whole sweep, to ${small(Math.abs(run.sweep[run.sweep.length - 1].error))}: ` +
          'no floor within m ≤ 65,536.';
    document.getElementById('explore-meaning').textContent = meaning(run);
    document.getElementById('explore-halving-text').textContent =
        `${run.halving.passes} passes halve [0, ${run.k}] until it is no wider than eps = ${shortReal(run.eps)}; ` +
        `each examines its interval’s two ends. The result ${shortReal(run.halving.x)} lies ` +
        `${small(Math.abs(run.halving.error))} from 2k/5 = ${exact(run.halving.exact)}` +
        (Math.abs(run.halving.error) > run.eps
            ? ', more than eps: near its minimum f is so flat that its two values, as singles, are equal or a unit ' +
              'in the last place apart, and a tie keeps the left half.'
            : '.');
    ui.results.hidden = false;
    draw(ui, run);
}

function setState(section, state, text) {
    section.dataset.state = state;
    document.getElementById('explore-status').textContent = text;
}

let modulePromise = null;

async function loadExplore() {
    modulePromise ??= (async () => {
        const response = await fetch('explore.wasm');
        if (!response.ok)
            throw new Error(`explore.wasm could not be loaded: the server answered ${response.status}`);
        return compileModule(await response.arrayBuffer());
    })();
    try {
        return await modulePromise;
    } catch (error) {
        modulePromise = null;
        throw error;
    }
}

async function start() {
    const section = document.getElementById('explore-section');
    if (!section)
        return;
    const ui = build(section);
    ui.status = document.getElementById('explore-status');
    section.dataset.runs = '0';
    let runs = 0;

    function put(texts) {
        for (const { name } of FIELDS) {
            ui.inputs[name].defaultValue = texts[name];
            ui.inputs[name].value = texts[name];
        }
    }
    function read() {
        return Object.fromEntries(FIELDS.map(({ name }) => [name, ui.inputs[name].value]));
    }
    function mark(errors) {
        for (const { name } of FIELDS) {
            ui.messages[name].textContent = errors[name] ?? '';
            if (errors[name])
                ui.inputs[name].setAttribute('aria-invalid', 'true');
            else
                ui.inputs[name].removeAttribute('aria-invalid');
        }
    }

    async function run(texts) {
        const { values, errors, ok } = validate(texts);
        mark(errors);
        const link = document.getElementById('explore-permalink');
        link.href = hashOf(texts);
        if (!ok) {
            ui.results.hidden = true;
            const first = FIELDS.find(({ name }) => errors[name]);
            setState(section, 'refused', `Nothing was run: ${errors[first.name]}`);
            return;
        }
        history.replaceState(null, '', hashOf(texts));
        setState(section, 'running', 'Running explore.wasm…');
        let result;
        try {
            const module = await loadExplore();
            await new Promise((resolve) => setTimeout(resolve, 0));  // let the state show
            result = await runProgram(module, {
                args: ['explore.wasm', String(values.k), String(values.n), String(values.m), singleBits(values.eps)],
            });
        } catch (error) {
            ui.results.hidden = true;
            setState(section, 'error', `explore.wasm could not be run: ${error.message}`);
            return;
        }
        section.dataset.runs = String(++runs);
        const records = result.status === 0 ? parseOutput(new TextDecoder().decode(result.stdout)) : null;
        if (records === null) {
            ui.results.hidden = true;
            const said = new TextDecoder().decode(result.stderr).trim().split('\n').slice(-6).join(' / ');
            setState(section, 'failed', result.trap
                ? `explore.wasm stopped: ${result.trap.message}`
                : `explore.wasm ended with status ${result.status}${said ? `: ${said}` : ''}`);
            return;
        }
        show(section, ui, readRun(records));
        setState(section, 'done', `Run ${runs}: k = ${values.k}, n = ${count(values.n)}, m = ${count(values.m)} ` +
            `and 2m = ${count(2 * values.m)}, eps = ${shortReal(values.eps)} (the single ${singleBits(values.eps)}).`);
    }

    ui.form.addEventListener('submit', (event) => {
        event.preventDefault();
        run(read());
    });
    document.getElementById('explore-reset').addEventListener('click', () => {
        put(DEFAULTS);
        run(DEFAULTS);
    });
    // Drawn again when the width that the plots are shown at changes.
    new ResizeObserver(() => {
        if (shown && !ui.results.hidden && Number(ui.convergence.dataset.width) !== sizeFor(ui.convergence, 4).width)
            draw(ui, shown);
    }).observe(ui.results);
    window.addEventListener('hashchange', () => {
        const texts = hashParameters();
        put(texts);
        run(texts);
    });
    if (typeof WebAssembly !== 'object') {
        setState(section, 'error', 'This browser has no WebAssembly: the section cannot run.');
        return;
    }
    const texts = hashParameters();
    put(texts);
    await run(texts);
}

start();
