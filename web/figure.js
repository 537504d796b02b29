// The picture: f(x, k) on [0, k] for k = 2, 4, 6, 8, the minimum that each
// program reported on each curve, the exact minimiser 2k/5, and on request
// the points where each program evaluated f. Drawn into an <svg> that has a
// viewBox, so that it scales with the width of the page.
//
// It draws the whole picture, or a zoom to a range of x (a pass's bracket,
// kvad's nodes on [0, a]), with axis titles, and a <title> and <desc>.
//
// Classes and data attributes that the page's tests look for:
//   path.curve[data-k]                      one curve for each k
//   circle.found-min[data-program][data-k]  a program's reported minimum
//   path.exact-min[data-k]                  the exact minimiser
//   circle.probe[data-program][data-k]      one for each call of f, with
//                                           data-bits (the single's bits),
//                                           data-phase (kvad: grid,
//                                           simpson-100, simpson-200) or
//                                           data-pass (ekst: 1, 2, ... over
//                                           the whole run)
//   svg[data-x0][data-x1]                   the range of x shown

import { exactMinimiser, f } from './reports.js';

const SVG = 'http://www.w3.org/2000/svg';

export const KS = [2, 4, 6, 8];

const WIDTH = 560;
const HEIGHT = 380;
const MARGIN = { left: 80, right: 18, top: 34, bottom: 58 };
const FULL = { x: [0, 8], y: [-11, 1] };

const fixed = (v) => v.toFixed(2);
const minus = (text) => text.replace(/-/g, '\u2212');

function element(name, attributes = {}, parent = null) {
    const e = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes))
        e.setAttribute(key, String(value));
    if (parent)
        parent.appendChild(e);
    return e;
}

function title(parent, text) {
    element('title', {}, parent).textContent = text;
}

// The <title> and <desc> of an <svg>, first among its children, with ids
// for aria-labelledby and aria-describedby; returns the <desc>.
export function titleAndDesc(svg, titleText, descText) {
    const id = svg.id || 'svg';
    const titleElement = element('title', { id: `${id}-title` });
    titleElement.textContent = titleText;
    const desc = element('desc', { id: `${id}-desc` });
    desc.textContent = descText;
    svg.prepend(titleElement, desc);
    svg.setAttribute('aria-labelledby', `${id}-title`);
    svg.setAttribute('aria-describedby', `${id}-desc`);
    return desc;
}

// A plus sign of half-width `s` centred on (cx, cy), of class `cls` for k,
// over a white halo that keeps it visible on the marks beneath, with a
// tooltip.
function plusMark(parent, cls, k, cx, cy, text, s = 8) {
    const d = `M${fixed(cx - s)},${fixed(cy)}H${fixed(cx + s)}M${fixed(cx)},${fixed(cy - s)}V${fixed(cy + s)}`;
    element('path', { class: `${cls}-halo`, d }, parent);
    const mark = element('path', { class: cls, 'data-k': k, d }, parent);
    title(mark, text);
}

// A real (a single) written with the fewest digits that give it back.
export function shortReal(x) {
    if (!Number.isFinite(x))
        return String(x);
    for (let digits = 1; digits <= 9; ++digits) {
        const text = x.toPrecision(digits);
        if (Math.fround(Number(text)) === x)
            return String(Number(text));
    }
    return String(x);
}

// About five round ticks over [lo, hi], and how to label them: plainly
// while three decimals are enough, otherwise as offsets from the first
// tick (`base`), which the axis title then names.
function ticks(lo, hi) {
    const raw = (hi - lo) / 5;
    const power = 10 ** Math.floor(Math.log10(raw));
    const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw);
    const first = Math.ceil(lo / step - 1e-9);
    const values = [];
    for (let i = first; i * step <= hi + step * 1e-9; ++i)
        values.push(i * step);
    const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
    if (decimals <= 3)
        return { values, base: null, label: (v) => minus((Math.abs(v) < step / 2 ? 0 : v).toFixed(decimals)) };
    const base = values[0];
    const digits = Math.max(1, Math.ceil(-Math.log10(Math.abs(base) || 1)) + decimals);
    return {
        values,
        base: minus(base.toFixed(Math.min(digits, 20))),
        label: (v) => (v === base ? '0' : `+${minus(Number((v - base).toPrecision(3)).toExponential())}`).replace('e+', 'e'),
    };
}

// The points of a curve over [x0, x1] of [0, k]: denser near 0, where f has
// its cusp.
function curvePoints(k, x0, x1) {
    const lo = Math.max(0, x0);
    const hi = Math.min(k, x1);
    if (!(hi > lo))
        return [];
    const steps = 300;
    const points = [];
    for (let i = 0; i <= steps; ++i) {
        const u = lo === 0 ? (i / steps) ** 1.6 : i / steps;
        const x = lo + (hi - lo) * u;
        points.push([x, f(x, k)]);
    }
    return points;
}

// The picture. Keeps what it is given (the minima, the calls, the shown
// pass) and draws it all again for the range shown: the whole of it, or a
// zoom (setView).
export function createFigure(svg) {
    svg.setAttribute('viewBox', `0 0 ${WIDTH} ${HEIGHT}`);
    svg.replaceChildren();
    const desc = titleAndDesc(
        svg,
        'f(x, k) on [0, k] for k = 2, 4, 6, 8, with the minima',
        'Four curves that fall from 0 to a minimum at 2k/5 and rise to 0 again at x = k.');
    const clipId = `${svg.id || 'svg'}-clip`;
    const clip = element('rect', { x: MARGIN.left, y: MARGIN.top, width: WIDTH - MARGIN.left - MARGIN.right,
        height: HEIGHT - MARGIN.top - MARGIN.bottom });
    element('clipPath', { id: clipId }, element('defs', {}, svg)).appendChild(clip);
    const layer = element('g', {}, svg);

    const state = {
        view: { x: FULL.x, y: FULL.y, what: 'the whole picture' },
        minima: { kvad: [], ekst: [] },
        probes: { kvad: [], ekst: [] },
        shown: false,
        pass: 0,
        interval: null,
        kvadPhase: 'grid',
    };

    function render() {
        const { x: [x0, x1], y: [y0, y1] } = state.view;
        const sx = (x) => MARGIN.left + ((x - x0) / (x1 - x0)) * (WIDTH - MARGIN.left - MARGIN.right);
        const sy = (y) => MARGIN.top + ((y1 - y) / (y1 - y0)) * (HEIGHT - MARGIN.top - MARGIN.bottom);
        const bottom = HEIGHT - MARGIN.bottom;
        svg.dataset.x0 = x0;
        svg.dataset.x1 = x1;
        layer.replaceChildren();

        const axes = element('g', { class: 'axes' }, layer);
        const xt = ticks(x0, x1);
        for (const x of xt.values) {
            element('line', { class: 'grid-line', x1: sx(x), x2: sx(x), y1: MARGIN.top, y2: bottom }, axes);
            element('text', { class: 'tick x', x: sx(x), y: bottom + 20 }, axes).textContent = xt.label(x);
        }
        const yt = ticks(y0, y1);
        for (const y of yt.values) {
            element('line', { class: 'grid-line', x1: MARGIN.left, x2: WIDTH - MARGIN.right, y1: sy(y), y2: sy(y) }, axes);
            element('text', { class: 'tick y', x: MARGIN.left - 6, y: sy(y) + 5 }, axes).textContent = yt.label(y);
        }
        element('text', { class: 'axis-title x', x: (MARGIN.left + WIDTH - MARGIN.right) / 2, y: HEIGHT - 8 }, axes)
            .textContent = xt.base === null ? 'x' : `x \u2212 ${xt.base}`;
        element('text', { class: 'axis-title y', x: 4, y: MARGIN.top - 12 }, axes)
            .textContent = yt.base === null ? 'f(x, k)' : `f(x, k) \u2212 (${yt.base})`;
        element('rect', { class: 'frame', x: MARGIN.left, y: MARGIN.top, width: WIDTH - MARGIN.left - MARGIN.right,
            height: bottom - MARGIN.top }, axes);

        const inside = element('g', { 'clip-path': `url(#${clipId})` }, layer);
        if (y0 < 0 && y1 > 0)
            element('line', { class: 'axis', x1: sx(x0), x2: sx(x1), y1: sy(0), y2: sy(0) }, inside);
        const curves = element('g', { class: 'curves' }, inside);
        for (const k of KS) {
            const points = curvePoints(k, x0, x1);
            const d = points.length > 0 ? `M${points.map(([x, y]) => `${fixed(sx(x))},${fixed(sy(y))}`).join('L')}` : '';
            const path = element('path', { class: 'curve', 'data-k': k, d }, curves);
            title(path, `f(x, ${k}) on [0, ${k}]`);
            if (state.view.what === 'the whole picture')
                element('text', { class: 'curve-label', x: sx(k) - 3, y: sy(0) - 7 }, curves).textContent = `k=${k}`;
        }

        const probes = element('g', { class: 'probes', display: state.shown ? 'inline' : 'none' }, inside);
        const kvadLayer = element('g', { class: 'probes-kvad', 'data-show': state.kvadPhase }, probes);
        for (const call of state.probes.kvad) {
            const y = KS.includes(call.k) ? f(call.x, call.k) : 0;
            element('circle', {
                class: `probe ${call.phase}`, 'data-program': 'kvad', 'data-k': call.k, 'data-bits': call.bits,
                'data-phase': call.phase, cx: fixed(sx(call.x)), cy: fixed(sy(Number.isFinite(y) ? y : 0)),
                r: call.phase === 'grid' ? 2.6 : 1.6,
            }, kvadLayer);
        }
        const ekstLayer = element('g', { class: 'probes-ekst' }, probes);
        for (const call of state.probes.ekst) {
            const y = KS.includes(call.k) ? f(call.x, call.k) : 0;
            const when = call.pass < state.pass ? 'earlier' : call.pass === state.pass ? 'current' : 'pending';
            element('circle', {
                class: `probe pass ${when}`, 'data-program': 'ekst', 'data-k': call.k, 'data-bits': call.bits,
                'data-pass': call.pass, cx: fixed(sx(call.x)), cy: fixed(sy(Number.isFinite(y) ? y : 0)),
                r: when === 'current' ? 4.5 : 3,
            }, ekstLayer);
        }
        if (state.interval && state.pass >= 1) {
            // The bracket of the shown pass, [x2, x1], as a bar along the
            // bottom of the plot, at least 3 units wide.
            const [a, b] = state.interval.map(sx);
            const mid = (a + b) / 2;
            const half = Math.max((b - a) / 2, 1.5);
            element('line', { class: 'pass-interval', x1: fixed(mid - half), x2: fixed(mid + half),
                y1: bottom - 4, y2: bottom - 4 }, probes);
        }

        const found = element('g', { class: 'found' }, inside);
        for (const program of ['ekst', 'kvad']) {
            for (const { k, abscissa } of state.minima[program]) {
                if (!KS.includes(k) || !Number.isFinite(abscissa) || abscissa < 0 || abscissa > k)
                    continue;
                const mark = element('circle', {
                    class: 'found-min', 'data-program': program, 'data-k': k, 'data-x': abscissa,
                    cx: fixed(sx(abscissa)), cy: fixed(sy(f(abscissa, k))), r: program === 'kvad' ? 4 : 8,
                }, found);
                title(mark, `k = ${k}: ${program} reported the minimum at x = ${abscissa}`);
            }
        }
        // 2k/5 last, over the marks of the minima that sit on it.
        const exact = element('g', { class: 'exact' }, inside);
        for (const k of KS) {
            const x = exactMinimiser(k);
            plusMark(exact, 'exact-min', k, sx(x), sy(f(x, k)), `k = ${k}: the exact minimiser 2k/5 = ${x}`);
        }
        desc.textContent =
            `Shown: ${state.view.what}, x from ${shortReal(x0)} to ${shortReal(x1)}. Four curves f(x, k) that fall ` +
            'from 0 to a minimum at 2k/5 and rise to 0 again at x = k; on each a filled dot for kvad\'s minimum, ' +
            'a ring for ekst\'s and a plus for 2k/5' +
            (state.shown ? ', and small dots where the programs evaluated f.' : '.');
    }
    render();

    return {
        // A program's reported minima: [{ k, abscissa }]; those of a k
        // without a curve, or not a number, are left out.
        setMinima(program, results) {
            state.minima[program] = results;
            render();
        },

        // The calls of f: [{ k, x, bits, phase | pass }].
        setProbes(program, calls) {
            state.probes[program] = calls;
            render();
        },

        showProbes(shown) {
            state.shown = shown;
            render();
        },

        // Which of kvad's calls are shown: grid, simpson-100, simpson-200,
        // all or none.
        setKvadPhase(phase) {
            state.kvadPhase = phase;
            render();
        },

        // Shows ekst's passes 1 to `pass`, the last one marked, and its
        // bracket [x2, x1] along the bottom.
        setPass(pass, interval) {
            state.pass = pass;
            state.interval = interval;
            render();
        },

        // The range shown: null for the whole picture, or { x: [x0, x1],
        // k, what } to show [x0, x1] with the y range of f(., k) there
        // (and of `ys`, values to be kept in view).
        setView(view, ys = []) {
            if (view === null) {
                state.view = { x: FULL.x, y: FULL.y, what: 'the whole picture' };
            } else {
                const [x0, x1] = view.x;
                const values = [...curvePoints(view.k, x0, x1).map(([, y]) => y), ...ys];
                let lo = Math.min(...values);
                let hi = Math.max(...values);
                const span = Math.max(hi - lo, Math.abs(hi) * 1e-12, 1e-15);
                lo -= 0.08 * span;
                hi += 0.08 * span;
                state.view = { x: [x0, x1], y: [lo, hi], what: view.what };
            }
            render();
        },
    };
}

// The close-up: for each k, the abscissas near 2k/5 on a line of their own,
// 2k/5 - 1.0E-3 to 2k/5 + 1.0E-3, where the curves above are too flat and
// too small to tell them apart. A value off the line is drawn at its end,
// as an arrow-head.
//   circle.found-min-close[data-program][data-k], path.exact-min-close[data-k]
const CLOSE = { width: 560, row: 44, top: 10, bottom: 58, left: 70, right: 48, half: 1e-3 };

export function createCloseUp(svg) {
    const height = CLOSE.top + CLOSE.row * KS.length + CLOSE.bottom;
    svg.setAttribute('viewBox', `0 0 ${CLOSE.width} ${height}`);
    svg.replaceChildren();
    titleAndDesc(
        svg,
        'Close up: each program\'s abscissa against 2k/5',
        'For each k a line from 2k/5 \u2212 1.0E-3 to 2k/5 + 1.0E-3 with a plus at 2k/5, kvad\'s abscissa as a ' +
        'filled dot above the line and ekst\'s as a ring below it; a value beyond the line is an arrow-head at its end.');
    const ox = (offset) => CLOSE.left + ((offset + CLOSE.half) / (2 * CLOSE.half)) * (CLOSE.width - CLOSE.left - CLOSE.right);
    const rowY = (i) => CLOSE.top + CLOSE.row * (i + 0.5);
    const bottom = CLOSE.top + CLOSE.row * KS.length;

    const axes = element('g', { class: 'axes' }, svg);
    const ticks = [-1e-3, -5e-4, 0, 5e-4, 1e-3];
    for (const t of ticks) {
        element('line', { class: t === 0 ? 'axis' : 'grid-line', x1: ox(t), x2: ox(t), y1: CLOSE.top, y2: bottom }, axes);
        const label = t === 0 ? '2k/5' : `${t > 0 ? '+' : '\u2212'}${Math.abs(t).toExponential(0).replace('-', '\u2212')}`;
        element('text', { class: 'tick x', x: ox(t), y: bottom + 22 }, axes).textContent = label;
    }
    element('text', { class: 'axis-title x', x: (CLOSE.left + CLOSE.width - CLOSE.right) / 2, y: height - 8 }, axes)
        .textContent = 'abscissa \u2212 2k/5';
    const marks = { kvad: element('g', {}, svg), ekst: element('g', {}, svg) };
    KS.forEach((k, i) => {
        const y = rowY(i);
        element('line', { class: 'close-line', x1: ox(-CLOSE.half), x2: ox(CLOSE.half), y1: y, y2: y }, axes);
        element('text', { class: 'tick y', x: CLOSE.left - 12, y: y + 5 }, axes).textContent = `k=${k}`;
        plusMark(svg, 'exact-min-close', k, ox(0), y, `k = ${k}: 2k/5 = ${exactMinimiser(k)}`, 6);
    });

    return {
        setMinima(program, results) {
            const layer = marks[program];
            layer.replaceChildren();
            for (const { k, abscissa } of results) {
                const i = KS.indexOf(k);
                if (i < 0 || !Number.isFinite(abscissa))
                    continue;
                const offset = abscissa - exactMinimiser(k);
                const inside = Math.abs(offset) <= CLOSE.half;
                const x = ox(Math.max(-CLOSE.half, Math.min(CLOSE.half, offset)));
                const y = rowY(i) + (program === 'kvad' ? -9 : 9);
                const attributes = { 'data-program': program, 'data-k': k, 'data-offset': offset };
                let mark;
                if (inside) {
                    const r = program === 'kvad' ? 4 : 6;
                    mark = element('circle', { class: 'found-min-close', ...attributes, cx: fixed(x), cy: fixed(y), r }, layer);
                } else {
                    const s = offset < 0 ? 1 : -1;  // the head points off the line
                    const d = `M${fixed(x)},${fixed(y)}l${8 * s},-6v12z`;
                    mark = element('path', { class: 'found-min-close off-line', ...attributes, d }, layer);
                }
                const sign = offset < 0 ? '\u2212' : '+';
                title(mark, `k = ${k}: ${program}'s abscissa ${abscissa}, 2k/5 ${sign} ${Math.abs(offset).toExponential(2)}`);
            }
        },
    };
}
