// What the programs' reports say, read from the lines of their text (as the
// console shows them), and the exact values that the page sets beside them.
//
// kvad writes, for each k, the abscissa of its grid minimum as one
// list-directed record, then a record with k and R, the integral from 0 to
// that abscissa refined by Runge's rule:
//
//     7.999998E-001
//    интервал от 0 до2интеграл             -.62047
//
// ekst writes, for each k (its p), the midpoint of its last halving pass:
//
//   для значения p=2   t= .7999

// A number as the formatted and list-directed writes give it: an optional
// sign, digits with a point (none before it, or none after), an optional
// exponent ("7.999998E-001", "-.62047", "1.6000000", " 0."). Anything else,
// such as "*#INF" or asterisks, is no number: NaN.
export function readNumber(field) {
    const text = field.trim();
    if (!/^[-+]?(\d+\.?\d*|\.\d+)([Ee][-+]?\d+)?$/.test(text))
        return NaN;
    return Number(text);
}

const kvadAbscissa = /^\s*(\S+)\s*$/;
const kvadRecord = /интервал от 0 до\s*(\d+)\s*интеграл\s*(\S+)\s*$/;
const ekstRecord = /для значения p=\s*(\d+)\s+t=\s*(\S+)\s*$/;

// kvad's results: [{ k, abscissa, abscissaText, r, rText }], in the order
// written. A record of k whose line before holds no number has abscissa NaN.
export function readKvad(lines) {
    const results = [];
    let before = null;
    for (const line of lines) {
        const record = kvadRecord.exec(line);
        if (record) {
            const abscissaText = before ?? '';
            results.push({
                k: Number(record[1]),
                abscissa: readNumber(abscissaText),
                abscissaText: abscissaText.trim(),
                r: readNumber(record[2]),
                rText: record[2],
            });
            before = null;
            continue;
        }
        const single = kvadAbscissa.exec(line);
        before = single ? single[1] : null;
    }
    return results;
}

// ekst's results: [{ k, abscissa, abscissaText }], in the order written.
export function readEkst(lines) {
    const results = [];
    for (const line of lines) {
        const record = ekstRecord.exec(line);
        if (record)
            results.push({ k: Number(record[1]), abscissa: readNumber(record[2]), abscissaText: record[2] });
    }
    return results;
}

// The studied function, f(x, k) = (x - k) (x^2)^(1/3), in doubles: for
// drawing only.
export function f(x, k) {
    return (x - k) * Math.cbrt(x * x);
}

// The exact minimiser of f(., k) on [0, k]: f' = (5x - 2k) / (3 x^(1/3)).
export function exactMinimiser(k) {
    return (2 * k) / 5;
}

// The exact integral of f(., k) from 0 to a (a >= 0):
// (3/8) a^(8/3) - k (3/5) a^(5/3).
export function exactIntegral(a, k) {
    const a53 = Math.cbrt(a) ** 5;
    return (3 / 8) * a53 * a - k * (3 / 5) * a53;
}
