// The engine under node's own WASI, without the page: for random
// expressions of both editions and random lines of each of the six modes,
// what it writes on standard output and error and its exit status are the
// native program's, byte for byte, plain and traced as JSON, one
// expression an argument and all of them on standard input. A difference
// here is the engine's; one only in the page's test is the page's.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { WASI } from "node:wasi";
import * as common from "./common.mjs";

const given = common.settings(process.argv, ["engine", "native"]);
common.mustExist(given.engine, "the engine");
common.checkNatives(given.native);
const module = await WebAssembly.compile(fs.readFileSync(given.engine));

const folder = fs.mkdtempSync(path.join(os.tmpdir(), "engine-test-"));
const files = { in: path.join(folder, "in"), out: path.join(folder, "out"), err: path.join(folder, "err") };

// One run of the engine in a fresh instance, as a process of its own.
// Each instance holds a memory that node frees only when it collects it;
// thousands of them uncollected run out of the address space node may
// map, so they are collected every so often.
let instances = 0;
function runEngine(args, input = "") {
  if (++instances % 200 === 0) {
    globalThis.gc();
  }
  fs.writeFileSync(files.in, input);
  const fds = { stdin: fs.openSync(files.in, "r"), stdout: fs.openSync(files.out, "w"), stderr: fs.openSync(files.err, "w") };
  const wasi = new WASI({ version: "preview1", args, env: {}, returnOnExit: true, ...fds });
  const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi.wasiImport });
  let status;
  try {
    status = wasi.start(instance);
  } finally {
    Object.values(fds).forEach((fd) => fs.closeSync(fd));
  }
  return { status, out: fs.readFileSync(files.out), err: fs.readFileSync(files.err) };
}

function compare(cases, args, input, what) {
  const engine = runEngine(args, input);
  const native = common.runNative(given.native, args, input);
  for (const stream of ["out", "err"]) {
    cases.push({ what: `${what}: standard ${stream}`, got: engine[stream].toString("latin1"), want: native.bytes[stream].toString("latin1") });
  }
  cases.push({ what: `${what}: status`, got: engine.status, want: native.status });
}

const traces = [[], ["-s", "-t", "-j"]];
let failed = 0;
let runs = 0;
for (const [k, subject] of common.subjects.entries()) {
  const lines = common.expressions(subject.notation, 300, 20261226 + k);
  const cases = [];
  for (const trace of traces) {
    const args = [subject.program, ...subject.mode, ...trace];
    for (const line of lines) {
      compare(cases, [...args, "--", line], "", `${args.join(" ")} -- ${JSON.stringify(line)}`);
    }
    compare(cases, [...args, "-f", "-"], lines.join("\n") + "\n", `${args.join(" ")} -f - (all lines on standard input)`);
    runs += lines.length + 1;
  }
  failed += common.differences(subject.name, cases);
}
fs.rmSync(folder, { recursive: true, force: true });
if (failed > 0) {
  common.fail(`${failed} differences between the engine and the native programs`);
}
console.log(`the engine and the native programs agree on ${runs} runs`);
