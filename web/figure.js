// The picture: f(x, k) on [0, k] for k = 2, 4, 6, 8, the minimum that each
// program reported on each curve, the exact minimiser 2k/5, and on request
// the points where each program evaluated f. Drawn into an <svg> that has a
// viewBox, so that it scales with the width of the page.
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

import { exactMinimiser, f } from './reports.js';

const SVG = 'http://www.w3.org/2000/svg';

export const KS = [2, 4, 6, 8];

const WIDTH = 560;
const HEIGHT = 380;
const MARGIN = { left: 46, right: 26, top: 22, bottom: 34 };
const X_RANGE = [0, 8];
const Y_RANGE = [-11, 1];

const sx = (x) => MARGIN.left + ((x - X_RANGE[0]) / (X_RANGE[1] - X_RANGE[0])) * (WIDTH - MARGIN.left - MARGIN.right);
const sy = (y) => MARGIN.top + ((Y_RANGE[1] - y) / (Y_RANGE[1] - Y_RANGE[0])) * (HEIGHT - MARGIN.top - MARGIN.bottom);
const fixed = (v) => v.toFixed(2);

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

// A plus sign of 12 units centred on (cx, cy), of class `cls` for k, with
// a tooltip.
function plusMark(parent, cls, k, cx, cy, text) {
    const mark = element(
        'path',
        {
            class: cls,
            'data-k': k,
            d: `M${fixed(cx - 6)},${fixed(cy)}H${fixed(cx + 6)}M${fixed(cx)},${fixed(cy - 6)}V${fixed(cy + 6)}`,
        },
        parent);
    title(mark, text);
}

// The points of a curve: denser near 0, where f has its cusp.
function curvePath(k) {
    const steps = 240;
    const points = [];
    for (let i = 0; i <= steps; ++i) {
        const x = k * (i / steps) ** 1.6;
        points.push(`${fixed(sx(x))},${fixed(sy(f(x, k)))}`);
    }
    return `M${points.join('L')}`;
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

export function createFigure(svg) {
    svg.setAttribute('viewBox', `0 0 ${WIDTH} ${HEIGHT}`);
    svg.replaceChildren();

    const axes = element('g', { class: 'axes' }, svg);
    for (let x = X_RANGE[0]; x <= X_RANGE[1]; ++x) {
        element('line', { class: 'grid', x1: sx(x), x2: sx(x), y1: sy(Y_RANGE[0]), y2: sy(Y_RANGE[1]) }, axes);
        element('text', { class: 'tick x', x: sx(x), y: sy(Y_RANGE[0]) + 20 }, axes).textContent = String(x);
    }
    for (let y = -10; y <= 0; y += 2) {
        element('line', { class: 'grid', x1: sx(X_RANGE[0]), x2: sx(X_RANGE[1]), y1: sy(y), y2: sy(y) }, axes);
        element('text', { class: 'tick y', x: sx(X_RANGE[0]) - 6, y: sy(y) + 5 }, axes).textContent =
            y < 0 ? `\u2212${-y}` : String(y);
    }
    element('line', { class: 'axis', x1: sx(X_RANGE[0]), x2: sx(X_RANGE[1]), y1: sy(0), y2: sy(0) }, axes);
    element('line', { class: 'axis', x1: sx(0), x2: sx(0), y1: sy(Y_RANGE[0]), y2: sy(Y_RANGE[1]) }, axes);

    const curves = element('g', { class: 'curves' }, svg);
    for (const k of KS) {
        const path = element('path', { class: 'curve', 'data-k': k, d: curvePath(k) }, curves);
        title(path, `f(x, ${k}) on [0, ${k}]`);
        element('text', { class: 'curve-label', x: sx(k), y: sy(0) - 8 }, curves).textContent = `k=${k}`;
    }

    const probes = element('g', { class: 'probes', display: 'none' }, svg);
    const probeLayers = {
        kvad: element('g', { class: 'probes-kvad' }, probes),
        ekst: element('g', { class: 'probes-ekst' }, probes),
    };
    const passInterval = element('line', { class: 'pass-interval', display: 'none' }, probes);

    const exact = element('g', { class: 'exact' }, svg);
    for (const k of KS) {
        const x = exactMinimiser(k);
        plusMark(exact, 'exact-min', k, sx(x), sy(f(x, k)), `k = ${k}: the exact minimiser 2k/5 = ${x}`);
    }

    const found = {
        kvad: element('g', { class: 'found-kvad' }, svg),
        ekst: element('g', { class: 'found-ekst' }, svg),
    };

    let ekstPasses = 0;

    return {
        // A program's reported minima: [{ k, abscissa }]; those of a k
        // without a curve, or not a number, are left out.
        setMinima(program, results) {
            const layer = found[program];
            layer.replaceChildren();
            for (const { k, abscissa } of results) {
                if (!KS.includes(k) || !Number.isFinite(abscissa) || abscissa < 0 || abscissa > k)
                    continue;
                const mark = element(
                    'circle',
                    {
                        class: 'found-min',
                        'data-program': program,
                        'data-k': k,
                        'data-x': abscissa,
                        cx: fixed(sx(abscissa)),
                        cy: fixed(sy(f(abscissa, k))),
                        r: program === 'kvad' ? 4 : 8,
                    },
                    layer);
                title(mark, `k = ${k}: ${program} reported the minimum at x = ${abscissa}`);
            }
        },

        // The calls of f: [{ k, x, bits, phase | pass }].
        setProbes(program, calls) {
            const layer = probeLayers[program];
            layer.replaceChildren();
            for (const call of calls) {
                const y = KS.includes(call.k) ? f(call.x, call.k) : 0;
                const attributes = {
                    class: `probe ${program === 'kvad' ? call.phase : 'pass'}`,
                    'data-program': program,
                    'data-k': call.k,
                    'data-bits': call.bits,
                    cx: fixed(sx(call.x)),
                    cy: fixed(sy(Number.isFinite(y) ? y : 0)),
                    r: program === 'kvad' ? (call.phase === 'grid' ? 2.6 : 1.4) : 3.5,
                };
                if (program === 'kvad')
                    attributes['data-phase'] = call.phase;
                else
                    attributes['data-pass'] = call.pass;
                element('circle', attributes, layer);
            }
            if (program === 'ekst')
                ekstPasses = calls.length > 0 ? calls[calls.length - 1].pass : 0;
        },

        showProbes(shown) {
            probes.setAttribute('display', shown ? 'inline' : 'none');
        },

        // Shows ekst's passes 1 to `pass`, the last one marked, and its
        // interval on the axis: [x2, x1] of the pass.
        setPass(pass, interval) {
            for (const circle of probeLayers.ekst.children) {
                const p = Number(circle.dataset.pass);
                circle.classList.toggle('earlier', p < pass);
                circle.classList.toggle('current', p === pass);
                circle.classList.toggle('pending', p > pass);
            }
            if (interval && pass >= 1 && pass <= ekstPasses) {
                passInterval.setAttribute('x1', fixed(sx(interval[0])));
                passInterval.setAttribute('x2', fixed(sx(interval[1])));
                passInterval.setAttribute('y1', fixed(sy(0)));
                passInterval.setAttribute('y2', fixed(sy(0)));
                passInterval.setAttribute('display', 'inline');
            } else {
                passInterval.setAttribute('display', 'none');
            }
        },
    };
}

// The close-up: for each k, the abscissas near 2k/5 on a line of their own,
// 2k/5 - 1.0E-3 to 2k/5 + 1.0E-3, where the curves above are too flat and
// too small to tell them apart. A value off the line is drawn at its end,
// as an arrow-head.
//   circle.found-min-close[data-program][data-k], path.exact-min-close[data-k]
const CLOSE = { width: 560, row: 44, top: 10, bottom: 40, left: 70, right: 36, half: 1e-3 };

export function createCloseUp(svg) {
    const height = CLOSE.top + CLOSE.row * KS.length + CLOSE.bottom;
    svg.setAttribute('viewBox', `0 0 ${CLOSE.width} ${height}`);
    svg.replaceChildren();
    const ox = (offset) => CLOSE.left + ((offset + CLOSE.half) / (2 * CLOSE.half)) * (CLOSE.width - CLOSE.left - CLOSE.right);
    const rowY = (i) => CLOSE.top + CLOSE.row * (i + 0.5);
    const bottom = CLOSE.top + CLOSE.row * KS.length;

    const axes = element('g', { class: 'axes' }, svg);
    const ticks = [-1e-3, -5e-4, 0, 5e-4, 1e-3];
    for (const t of ticks) {
        element('line', { class: t === 0 ? 'axis' : 'grid', x1: ox(t), x2: ox(t), y1: CLOSE.top, y2: bottom }, axes);
        const label = t === 0 ? '2k/5' : `${t > 0 ? '+' : '\u2212'}${Math.abs(t).toExponential(0).replace('-', '\u2212')}`;
        element('text', { class: 'tick x', x: ox(t), y: bottom + 22 }, axes).textContent = label;
    }
    const marks = { kvad: element('g', {}, svg), ekst: element('g', {}, svg) };
    KS.forEach((k, i) => {
        const y = rowY(i);
        element('line', { class: 'close-line', x1: ox(-CLOSE.half), x2: ox(CLOSE.half), y1: y, y2: y }, axes);
        element('text', { class: 'tick y', x: CLOSE.left - 12, y: y + 5 }, axes).textContent = `k=${k}`;
        plusMark(svg, 'exact-min-close', k, ox(0), y, `k = ${k}: 2k/5 = ${exactMinimiser(k)}`);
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
