// The system calls of the wasm32-wasi build's programs, for the page and for
// node: a run gets its arguments, an empty environment, no folders, and two
// outputs, standard output (1) and standard error (2), whose bytes are
// collected as they are written. Standard input (0) is open and empty.
//
//   const module = await compileModule(bytes);
//   const run = await runProgram(module, { args: ['kvad.wasm'] });
//   // run.status: the exit status (0 after a return from main), or null
//   //             when the program trapped (run.trap then holds the error)
//   // run.stdout, run.stderr: Uint8Array of every byte written
//   // run.unsupported: the names of the calls made that answered ENOSYS
//
// Only the calls that the programs make do anything; every other function
// of wasi_snapshot_preview1 that a module imports answers ENOSYS.

export const WASI_MODULE = 'wasi_snapshot_preview1';

// The errno values of WASI preview1.
export const errno = Object.freeze({
    success: 0,
    badf: 8,
    fault: 21,
    inval: 28,
    nosys: 52,
    spipe: 70,
});

// The file types and rights that fd_fdstat_get reports.
const FILETYPE_CHARACTER_DEVICE = 2;
const RIGHT_FD_DATASYNC = 1n << 0n;
const RIGHT_FD_READ = 1n << 1n;
const RIGHT_FD_FDSTAT_SET_FLAGS = 1n << 3n;
const RIGHT_FD_SYNC = 1n << 4n;
const RIGHT_FD_WRITE = 1n << 6n;
const RIGHT_POLL_FD_READWRITE = 1n << 27n;
const INPUT_RIGHTS = RIGHT_FD_READ | RIGHT_POLL_FD_READWRITE;
const OUTPUT_RIGHTS =
    RIGHT_FD_WRITE | RIGHT_FD_DATASYNC | RIGHT_FD_SYNC | RIGHT_FD_FDSTAT_SET_FLAGS | RIGHT_POLL_FD_READWRITE;

// The clocks of clock_time_get.
const CLOCK_REALTIME = 0;
const CLOCK_MONOTONIC = 1;
const CLOCK_PROCESS_CPUTIME = 2;
const CLOCK_THREAD_CPUTIME = 3;

// proc_exit unwinds the program's stack with this, back to runProgram.
class ProgramExit extends Error {
    constructor(status) {
        super(`the program exited with status ${status}`);
        this.status = status;
    }
}

// The bytes written to one output, kept in chunks and joined at the end.
class Sink {
    constructor() {
        this.chunks = [];
        this.length = 0;
    }
    push(bytes) {
        this.chunks.push(bytes);
        this.length += bytes.length;
    }
    bytes() {
        const all = new Uint8Array(this.length);
        let at = 0;
        for (const chunk of this.chunks) {
            all.set(chunk, at);
            at += chunk.length;
        }
        return all;
    }
}

// The monotonic clock in nanoseconds.
function monotonicNanoseconds() {
    const now = globalThis.performance ? globalThis.performance.now() : Date.now();
    return BigInt(Math.round(now * 1e6));
}

// Compiles a module: at once where the browser allows it (a module this
// small), else in the background. Done at once, loading and running a
// program leave no work pending that the browser does not know of, so that
// a headless browser's virtual clock, which runs on while nothing is
// pending, does not outrun them.
export async function compileModule(bytes) {
    try {
        return new WebAssembly.Module(bytes);
    } catch (error) {
        if (error instanceof RangeError)
            return WebAssembly.compile(bytes);  // too large to compile on this thread
        throw error;
    }
}

async function instantiate(module, imports) {
    try {
        return new WebAssembly.Instance(module, imports);
    } catch (error) {
        if (error instanceof RangeError)
            return WebAssembly.instantiate(module, imports);
        throw error;
    }
}

// Runs the command module `module` (a WebAssembly.Module with _start) once,
// in an instance of its own. `args` are its arguments, the program's name
// first; `env` its environment as "NAME=value" strings. A module that cannot
// be instantiated (an import that no function can stand for, a missing
// memory or _start) rejects; a trap is returned, with what was written
// before it.
export async function runProgram(module, { args = ['program.wasm'], env = [] } = {}) {
    const encoder = new TextEncoder();
    const argBytes = args.map((a) => encoder.encode(`${a}\0`));
    const envBytes = env.map((e) => encoder.encode(`${e}\0`));
    const outputs = new Map([
        [1, new Sink()],
        [2, new Sink()],
    ]);
    const open = new Set([0, 1, 2]);
    const unsupported = new Set();
    let memory = null;

    // A fresh view on every call: the memory may have grown since the last.
    const view = () => new DataView(memory.buffer);
    const bytesAt = (pointer, length) => new Uint8Array(memory.buffer, pointer, length);

    // Writes the strings' pointers at `pointers` and their bytes from `buffer` on.
    function putStrings(strings, pointers, buffer) {
        const v = view();
        let at = buffer;
        strings.forEach((s, i) => {
            v.setUint32(pointers + 4 * i, at, true);
            bytesAt(at, s.length).set(s);
            at += s.length;
        });
        return errno.success;
    }
    function putSizes(strings, countPointer, sizePointer) {
        const v = view();
        v.setUint32(countPointer, strings.length, true);
        v.setUint32(sizePointer, strings.reduce((n, s) => n + s.length, 0), true);
        return errno.success;
    }

    const calls = {
        args_sizes_get: (countPointer, sizePointer) => putSizes(argBytes, countPointer, sizePointer),
        args_get: (pointers, buffer) => putStrings(argBytes, pointers, buffer),
        environ_sizes_get: (countPointer, sizePointer) => putSizes(envBytes, countPointer, sizePointer),
        environ_get: (pointers, buffer) => putStrings(envBytes, pointers, buffer),

        fd_write(fd, iovs, iovsLength, writtenPointer) {
            const sink = outputs.get(fd);
            if (!open.has(fd) || sink === undefined)
                return errno.badf;
            const v = view();
            let written = 0;
            for (let i = 0; i < iovsLength; ++i) {
                const base = v.getUint32(iovs + 8 * i, true);
                const length = v.getUint32(iovs + 8 * i + 4, true);
                if (base + length > memory.buffer.byteLength)
                    return errno.fault;
                sink.push(bytesAt(base, length).slice());
                written += length;
            }
            v.setUint32(writtenPointer, written, true);
            return errno.success;
        },

        fd_fdstat_get(fd, statPointer) {
            if (!open.has(fd))
                return errno.badf;
            const v = view();
            // filetype u8, flags u16 at 2, rights_base u64 at 8, rights_inheriting u64 at 16.
            for (let i = 0; i < 24; ++i)
                v.setUint8(statPointer + i, 0);
            v.setUint8(statPointer, FILETYPE_CHARACTER_DEVICE);
            v.setUint16(statPointer + 2, 0, true);
            v.setBigUint64(statPointer + 8, fd === 0 ? INPUT_RIGHTS : OUTPUT_RIGHTS, true);
            v.setBigUint64(statPointer + 16, 0n, true);
            return errno.success;
        },

        fd_close(fd) {
            if (!open.delete(fd))
                return errno.badf;
            return errno.success;
        },

        // The three descriptors are character devices: no seeking.
        fd_seek: (fd) => (open.has(fd) ? errno.spipe : errno.badf),

        // Standard input is empty.
        fd_read(fd, iovs, iovsLength, readPointer) {
            if (fd !== 0 || !open.has(fd))
                return errno.badf;
            view().setUint32(readPointer, 0, true);
            return errno.success;
        },

        // No preopened folders: the first descriptor asked about ends the search.
        fd_prestat_get: () => errno.badf,
        fd_prestat_dir_name: () => errno.badf,

        clock_time_get(id, precision, timePointer) {
            let nanoseconds;
            if (id === CLOCK_REALTIME)
                nanoseconds = BigInt(Date.now()) * 1000000n;
            else if (id === CLOCK_MONOTONIC || id === CLOCK_PROCESS_CPUTIME || id === CLOCK_THREAD_CPUTIME)
                nanoseconds = monotonicNanoseconds();
            else
                return errno.inval;
            view().setBigUint64(timePointer, nanoseconds, true);
            return errno.success;
        },
        clock_res_get(id, resolutionPointer) {
            if (id < CLOCK_REALTIME || id > CLOCK_THREAD_CPUTIME)
                return errno.inval;
            view().setBigUint64(resolutionPointer, 1000n, true);
            return errno.success;
        },

        random_get(buffer, length) {
            // getRandomValues fills at most 65536 bytes at a time.
            for (let at = 0; at < length; at += 65536) {
                const piece = new Uint8Array(Math.min(65536, length - at));
                globalThis.crypto.getRandomValues(piece);
                bytesAt(buffer + at, piece.length).set(piece);
            }
            return errno.success;
        },

        sched_yield: () => errno.success,

        proc_exit(status) {
            throw new ProgramExit(status >>> 0);
        },
    };

    const imports = {};
    for (const entry of WebAssembly.Module.imports(module)) {
        if (entry.kind !== 'function')
            continue;  // a memory, table or global import: instantiation says what is missing
        const table = (imports[entry.module] ??= {});
        const call = entry.module === WASI_MODULE ? calls[entry.name] : undefined;
        table[entry.name] =
            call ??
            (() => {
                unsupported.add(`${entry.module}.${entry.name}`);
                return errno.nosys;
            });
    }

    const instance = await instantiate(module, imports);
    if (!(instance.exports.memory instanceof WebAssembly.Memory))
        throw new Error('the module exports no memory');
    if (typeof instance.exports._start !== 'function')
        throw new Error('the module is no command: it exports no _start');
    memory = instance.exports.memory;

    let status = null;
    let trap = null;
    try {
        instance.exports._start();
        status = 0;
    } catch (error) {
        if (error instanceof ProgramExit)
            status = error.status;
        else if (error instanceof WebAssembly.RuntimeError || error instanceof RangeError)
            trap = error;  // a trap, or the stack exhausted
        else
            throw error;
    }
    return {
        status,
        trap,
        stdout: outputs.get(1).bytes(),
        stderr: outputs.get(2).bytes(),
        unsupported: [...unsupported],
    };
}
