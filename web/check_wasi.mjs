// Checks the page's modules in node, without a browser: runs kvad.wasm,
// ekst.wasm and probes.wasm of a folder through web/wasi.js and compares
// what they write with the golden files, and reads the reports as the page
// does. The CTest test page_modules_in_node of a wasm32 build with tests.
//
//   node web/check_wasi.mjs FOLDER
//
// FOLDER is the page's folder of a wasm32 build (build/.../web/site) or any
// folder with the three modules. Prints one line for each check; the status
// is 1 if any failed.
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { consoleScreen, decodeReport, screenLines } from './console_text.js';
import { exactMinimiser, readEkst, readKvad } from './reports.js';
import { compileModule, runProgram } from './wasi.js';

const folder = process.argv[2];
if (folder === undefined) {
    process.stderr.write('usage: node web/check_wasi.mjs FOLDER\n');
    process.exit(2);
}
const goldenDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'tests', 'golden');

let failures = 0;
function check(what, ok, detail = '') {
    process.stdout.write(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? `: ${detail}` : ''}\n`);
    if (!ok)
        ++failures;
}

const same = (a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
const load = async (name) => compileModule(await readFile(join(folder, `${name}.wasm`)));

const golden = {};
for (const name of ['kvad', 'ekst'])
    golden[name] = await readFile(join(goldenDir, `${name}.out`));

// The programs themselves.
for (const name of ['kvad', 'ekst']) {
    const run = await runProgram(await load(name), { args: [`${name}.wasm`] });
    check(`${name}: exit status 0`, run.status === 0 && run.trap === null, `status ${run.status}, ${run.trap}`);
    check(`${name}: the bytes of tests/golden/${name}.out`, same(run.stdout, golden[name]),
          `${run.stdout.length} bytes`);
    check(`${name}: nothing on standard error`, run.stderr.length === 0, decodeReport(run.stderr));
    check(`${name}: no call answered ENOSYS`, run.unsupported.length === 0, run.unsupported.join(', '));
}

// The reports as the page reads them.
const kvadLines = screenLines(consoleScreen(decodeReport(golden.kvad)));
const ekstLines = screenLines(consoleScreen(decodeReport(golden.ekst)));
const goldenText = (name) => decodeReport(golden[name]).split('\r\n').slice(0, -1);
check('the console shows kvad\'s records as its lines', kvadLines.join('\n') === goldenText('kvad').join('\n'));
check('the console shows ekst\'s records as its lines', ekstLines.join('\n') === goldenText('ekst').join('\n'));
const kvad = readKvad(kvadLines);
const ekst = readEkst(ekstLines);
check('kvad\'s report gives k = 2, 4, 6, 8', kvad.map((r) => r.k).join() === '2,4,6,8', JSON.stringify(kvad));
check('ekst\'s report gives k = 2, 4, 6, 8', ekst.map((r) => r.k).join() === '2,4,6,8', JSON.stringify(ekst));
check('kvad\'s abscissas and R as written', kvad[0].abscissa === 0.7999998 && kvad[0].r === -0.62047 &&
      kvad[3].abscissa === 3.199999 && kvad[3].r === -25.01577, JSON.stringify(kvad));
check('ekst\'s abscissas as written', ekst.map((r) => r.abscissa).join() === '0.7999,1.5997,2.3997,3.1993');
check('every abscissa within 1.0E-3 of 2k/5',
      [...kvad, ...ekst].every((r) => Math.abs(r.abscissa - exactMinimiser(r.k)) < 1e-3));

// Carriage control on the screen: an overprinting record, a new page.
const screen = consoleScreen(' first\r\nsecond\rSEC\r\n\f\b \rthird\r\n');
check('CR overprints, FF starts a page', JSON.stringify(screen.pages) === JSON.stringify([[' first', 'SECond'], ['third']]),
      JSON.stringify(screen.pages));
check('nothing written, nothing shown', JSON.stringify(consoleScreen('').pages) === '[[]]');

// The record of calls.
const probes = await load('probes');
const expectedCalls = { kvad: 2364, ekst: 128 };
for (const name of ['kvad', 'ekst']) {
    const run = await runProgram(probes, { args: ['probes.wasm', name] });
    check(`probes ${name}: exit status 0`, run.status === 0 && run.trap === null, `status ${run.status}`);
    check(`probes ${name}: the report is tests/golden/${name}.out`, same(run.stdout, golden[name]));
    const lines = new TextDecoder('ascii').decode(run.stderr).split('\n');
    check(`probes ${name}: the record ends with a line end`, lines.pop() === '');
    const pattern = new RegExp(`^${name} (2|4|6|8) [0-9a-f]{8}$`);
    check(`probes ${name}: every line is "${name} k bits"`, lines.every((l) => pattern.test(l)),
          lines.find((l) => !pattern.test(l)));
    check(`probes ${name}: ${expectedCalls[name]} calls`, lines.length === expectedCalls[name], `${lines.length}`);
    const ks = lines.map((l) => Number(l.split(' ')[1]));
    check(`probes ${name}: k = 2, 4, 6, 8 in that order`, ks.every((k, i) => i === 0 || k >= ks[i - 1]) &&
          [...new Set(ks)].join() === '2,4,6,8');
}
const usage = await runProgram(probes, { args: ['probes.wasm'] });
check('probes without an argument: status 2 and its usage', usage.status === 2 &&
      new TextDecoder().decode(usage.stderr).startsWith('usage: probes'));

process.stdout.write(failures === 0 ? 'all checks passed\n' : `${failures} checks failed\n`);
process.exitCode = failures === 0 ? 0 : 1;
