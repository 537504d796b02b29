// Runs a WebAssembly program of the wasm32 build with Node's WASI, as a
// program of this machine would run:
//
//   node --no-warnings tools/wasm_run.mjs PROGRAM.wasm [ARGS...]
//
// The program gets its arguments (PROGRAM.wasm first), the whole
// environment, and this process's standard input, output and error as they
// are: its bytes reach them unchanged. It sees no folder of this machine
// but the one that TEST_TMPDIR names, where that is set (the tests' files);
// the programs themselves open none. The exit status is the program's own
// (proc_exit, or 0 from a return from main). A program that traps (abort(),
// an unreachable instruction, a stack overflow) says so on standard error
// and exits with status 134, as a program killed by SIGABRT shows in a
// shell, never with a status that a report could have.
import { readFile } from 'node:fs/promises';
import { basename } from 'node:path';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
if (program === undefined) {
    process.stderr.write('usage: node --no-warnings wasm_run.mjs PROGRAM.wasm [ARGS...]\n');
    process.exit(2);
}
const preopens = {};
if (process.env.TEST_TMPDIR)
    preopens[process.env.TEST_TMPDIR] = process.env.TEST_TMPDIR;
const wasi = new WASI({ version: 'preview1', args: [program, ...args], env: process.env, preopens, returnOnExit: true });

// Node's fd_fdstat_get gives a descriptor's flags as the host has them
// (Linux's fcntl(F_GETFL), access mode included), not in WASI's bits: a
// standard output in non-blocking mode would not look so to the program.
// They are put into WASI's: append 1, dsync 2, nonblock 4.
const imports = wasi.getImportObject();
const calls = imports.wasi_snapshot_preview1;
const hostFdstat = calls.fd_fdstat_get;
let memory;
calls.fd_fdstat_get = (fd, stat) => {
    const error = hostFdstat(fd, stat);
    if (error === 0 && process.platform === 'linux') {
        const view = new DataView(memory.buffer);
        const host = view.getUint16(stat + 2, true);
        view.setUint16(stat + 2, (host & 0x400 ? 1 : 0) | (host & 0x1000 ? 2 : 0) | (host & 0x800 ? 4 : 0), true);
    }
    return error;
};

let status;
try {
    const module = await WebAssembly.compile(await readFile(program));
    const instance = await WebAssembly.instantiate(module, imports);
    memory = instance.exports.memory;
    status = wasi.start(instance);
} catch (error) {
    const trap = error instanceof WebAssembly.RuntimeError;
    process.stderr.write(`${basename(program)}: ${trap ? 'trap: ' : ''}${error.message}\n`);
    status = trap ? 134 : 2;
}
process.exitCode = status;
