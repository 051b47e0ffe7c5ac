// The tree's growth, checked against the engine's own records: for each
// program and mode, each step that tree.order says builds nodes must take
// exactly the tokens of those nodes (the token an evaluation or a rebuild
// takes, or what a scan writes), and the whole tree must be built by the
// last step. A wrong order (a mirrored rebuild read left child first, a
// node counted twice) shows as a token that does not match.
// Usage: node tree_order.mjs ENGINE.wasm WEB_SOURCE_DIR
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";
import zlib from "node:zlib";

const [wasmPath, webDir] = process.argv.slice(2);
const context = vm.createContext({
  atob,
  TextEncoder,
  TextDecoder,
  Blob,
  Response,
  DecompressionStream,
  WebAssembly,
});
for (const script of ["engine.js", "tree.js"]) {
  vm.runInContext(fs.readFileSync(path.join(webDir, script), "utf8"), context, { filename: script });
}
const { engine, tree } = vm.runInContext("({ engine, tree })", context);
await engine.load(zlib.gzipSync(fs.readFileSync(wasmPath)).toString("base64"));

function programArgs(program, mode) {
  return program === "transcriber" ? [program, "-m", mode] : [program];
}

function records(program, mode, expression) {
  const run = engine.run([...programArgs(program, mode), "-s", "-t", "-j", "--", expression]);
  return run.out
    .trim()
    .split("\n")
    .map((line) => JSON.parse(line));
}

function nodeCount(node) {
  return node ? 1 + nodeCount(node.left) + nodeCount(node.right) : 0;
}

const builders = ["evaluation", "rebuild", "mirrored-rebuild"];
const text = (token) => (typeof token === "string" ? token : JSON.stringify(token));

// Checks one expression; returns how many nodes its last step has built.
function checkGrowth(program, mode, expression) {
  const all = records(program, mode, expression);
  const end = all.find((r) => r.type === "end");
  const steps = all.filter((r) => r.type === "step");
  const counts = tree.order(all);
  const where = `${program} ${mode ?? ""} ${expression}`;
  assert.equal(counts.length, steps.length, where);
  if (!end.tree) {
    assert.ok(counts.every((c) => c === 0), `${where}: nothing to build`);
    return 0;
  }
  const sequence = tree.built(end.tree);
  assert.equal(sequence.length, nodeCount(end.tree), `${where}: every node once`);
  // An evaluation or a rebuild builds the tree where there is one; else
  // the scan's output does.
  const rebuilt = all.some((r) => r.type === "phase" && builders.includes(r.phase));
  let before = 0;
  steps.forEach((step, k) => {
    const made = Array.from(sequence.slice(before, counts[k]), (node) => text(node.token));
    let taken = step.written.map(text);
    if (rebuilt) {
      taken = builders.includes(step.phase) && step.token !== null ? [text(step.token)] : [];
    }
    assert.deepEqual(made, step.fault ? [] : taken, `${where}: step ${k + 1} (${step.phase} ${step.step})`);
    before = counts[k];
  });
  const faulted = all.some((r) => r.type === "fault");
  if (!faulted) {
    assert.equal(before, sequence.length, `${where}: the whole tree by the last step`);
  }
  return before;
}

function check(program, mode, expression, wanted) {
  const built = checkGrowth(program, mode, expression);
  if (wanted !== undefined) {
    assert.equal(built, wanted, `${program} ${mode ?? ""} ${expression}: nodes built at the end`);
  }
}

// Hand-picked cases: each mode's own order, a fault part way, no tree.
const cases = [
  ["reckoner", undefined, "2+3*4-5", 7],
  ["reckoner-basic", undefined, "(1+2)%3*4", 7],
  ["reckoner", undefined, "1/0+2", 2],
  ["reckoner", undefined, "2+*3", 0],
  ["reckoner", undefined, "-7", undefined],
  ["transcriber", "1", "a+(b*c^d)-e", 9],
  ["transcriber", "2", "(a+b)*(c-d)", 7],
  ["transcriber", "3", "ab+cd-*", 7],
  ["transcriber", "4", "*+ab-cd", 7],
  ["transcriber", "5", "-*a+bcd", 7],
  ["transcriber", "6", "abc*+d-", 7],
  ["transcriber", "4", "*+a", 0],
];
for (const [program, mode, expression, wanted] of cases) {
  check(program, mode, expression, wanted);
}

// The worksheets' expressions at every level: the programs' own random
// expressions, so that long and deep ones are covered too.
const sources = [["reckoner"], ["reckoner-basic"], ...["1", "2", "3", "4", "5", "6"].map((m) => ["transcriber", m])];
let checked = cases.length;
for (const [program, mode] of sources) {
  for (const level of ["1", "2", "3"]) {
    const sheet = engine.run([...programArgs(program, mode), "--exercise=20", "--seed=11", `--level=${level}`]);
    assert.equal(sheet.status, 0, sheet.err);
    const expressions = [...sheet.out.matchAll(/^exercise \d+: (.*)$/gm)].map((m) => m[1]);
    assert.equal(expressions.length, 20, `${program} ${mode ?? ""} level ${level}: the sheet's expressions`);
    for (const expression of expressions) {
      checkGrowth(program, mode, expression);
      checked += 1;
    }
  }
}
console.log(`tree order: ${checked} expressions, every building step matched`);
