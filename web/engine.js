"use strict";
// The engine: reckoner, reckoner-basic and transcriber built for
// WebAssembly as one WASI command, whose first argument names the program.
// Each run is a fresh instance of the compiled module, as each run of a
// program is a fresh process: nothing is carried from one to the next.
// The page reaches the system only through the few WASI calls below:
// arguments, standard input from a string, standard output and error into
// strings, and the exit status. There are no files, no clock and no
// network; any other call fails as "not supported".
const engine = (() => {
  const success = 0;
  const badDescriptor = 8;
  const notSupported = 52;
  const noSeek = 70;
  let module = null;

  class Exit {
    constructor(status) {
      this.status = status;
    }
  }

  // The bytes of `base64`, gunzipped: the page carries the engine so. A
  // plain loop over the decoded text: a callback for each byte takes ten
  // times as long, on the way to the first step drawn.
  async function gunzipBase64(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let k = 0; k < text.length; ++k) {
      bytes[k] = text.charCodeAt(k);
    }
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Response(stream).arrayBuffer();
  }

  async function load(base64) {
    module = await WebAssembly.compile(await gunzipBase64(base64));
  }

  // The WASI calls of one run of `args` with `input` on standard input.
  function system(args, input, run) {
    const encoder = new TextEncoder();
    const argBytes = args.map((a) => encoder.encode(a + "\0"));
    const inputBytes = encoder.encode(input);
    let inputAt = 0;
    const view = () => new DataView(run.memory.buffer);
    const bytes = () => new Uint8Array(run.memory.buffer);
    const calls = {
      args_sizes_get(count, size) {
        view().setUint32(count, argBytes.length, true);
        view().setUint32(size, argBytes.reduce((n, a) => n + a.length, 0), true);
        return success;
      },
      args_get(pointers, buffer) {
        let at = buffer;
        argBytes.forEach((a, k) => {
          view().setUint32(pointers + 4 * k, at, true);
          bytes().set(a, at);
          at += a.length;
        });
        return success;
      },
      environ_sizes_get(count, size) {
        view().setUint32(count, 0, true);
        view().setUint32(size, 0, true);
        return success;
      },
      environ_get() {
        return success;
      },
      fd_write(fd, iovs, count, written) {
        if (fd !== 1 && fd !== 2) {
          return badDescriptor;
        }
        let total = 0;
        for (let k = 0; k < count; ++k) {
          const at = view().getUint32(iovs + 8 * k, true);
          const length = view().getUint32(iovs + 8 * k + 4, true);
          run.output[fd].push(bytes().slice(at, at + length));
          total += length;
        }
        view().setUint32(written, total, true);
        return success;
      },
      fd_read(fd, iovs, count, read) {
        if (fd !== 0) {
          return badDescriptor;
        }
        let total = 0;
        for (let k = 0; k < count && inputAt < inputBytes.length; ++k) {
          const at = view().getUint32(iovs + 8 * k, true);
          const length = view().getUint32(iovs + 8 * k + 4, true);
          const piece = inputBytes.subarray(inputAt, inputAt + length);
          bytes().set(piece, at);
          inputAt += piece.length;
          total += piece.length;
        }
        view().setUint32(read, total, true);
        return success;
      },
      // Standard input, output and error are neither terminals nor
      // seekable: what a pipe is to the programs.
      fd_fdstat_get(fd, stat) {
        if (fd > 2) {
          return badDescriptor;
        }
        bytes().fill(0, stat, stat + 24);
        return success;
      },
      fd_seek() {
        return noSeek;
      },
      fd_close() {
        return success;
      },
      fd_prestat_get() {
        return badDescriptor;
      },
      proc_exit(status) {
        throw new Exit(status);
      },
    };
    const imports = {};
    for (const { module: from, name } of WebAssembly.Module.imports(module)) {
      imports[from] ??= {};
      imports[from][name] = calls[name] ?? (() => notSupported);
    }
    return imports;
  }

  function text(pieces) {
    const all = new Uint8Array(pieces.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of pieces) {
      all.set(p, at);
      at += p.length;
    }
    return new TextDecoder().decode(all);
  }

  // Runs the command line `args` (its first word the program) with `input`
  // on standard input; returns its exit status and what it wrote.
  function run(args, input = "") {
    const state = { memory: null, output: { 1: [], 2: [] } };
    const instance = new WebAssembly.Instance(module, system(args, input, state));
    state.memory = instance.exports.memory;
    let status = 0;
    try {
      instance.exports._start();
    } catch (e) {
      if (!(e instanceof Exit)) {
        throw e;
      }
      status = e.status;
    }
    return { status, out: text(state.output[1]), err: text(state.output[2]) };
  }

  return { load, run };
})();
