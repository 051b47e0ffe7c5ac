// What the page's tests share: the programs they compare with, the
// subjects (an edition or a mode, and the notation it reads), random
// expressions with faults among them, and reading the JSON records.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

// The settings CMake passes, as NAME=VALUE arguments.
export function settings(argv, names) {
  const given = Object.fromEntries(
    argv.slice(2).map((a) => [a.slice(0, a.indexOf("=")), a.slice(a.indexOf("=") + 1)]),
  );
  for (const name of names) {
    if (!given[name]) {
      fail(`the setting ${name} is missing`);
    }
  }
  return given;
}

export function fail(message) {
  process.stderr.write(`${path.basename(process.argv[1])}: ${message}\n`);
  process.exit(1);
}

export function mustExist(file, what) {
  if (!fs.existsSync(file)) {
    fail(`${what} ${file} is not there${what.startsWith("native") ? ": build the test preset first (cmake --workflow --preset test), or set RECKONER_NATIVE_DIR" : ""}`);
  }
}

export const subjects = [
  { name: "reckoner", program: "reckoner", mode: [], notation: "word" },
  { name: "reckoner-basic", program: "reckoner-basic", mode: [], notation: "word" },
  ...["infix", "infix", "postfix", "prefix", "prefix", "postfix"].map((notation, k) => ({
    name: `transcriber -m ${k + 1}`,
    program: "transcriber",
    mode: ["-m", String(k + 1)],
    notation,
  })),
];

// The native program of `subject` in the test preset's build folder.
export function nativePath(nativeDir, program) {
  const folder = program === "transcriber" ? "converter" : "calculator";
  return path.join(nativeDir, folder, program);
}

export function checkNatives(nativeDir) {
  for (const program of ["reckoner", "reckoner-basic", "transcriber"]) {
    mustExist(nativePath(nativeDir, program), "native program");
  }
}

// Runs the native program: its status and what it wrote, as bytes
// (`bytes`) and as text.
export function runNative(nativeDir, args, input = "") {
  const done = spawnSync(nativePath(nativeDir, args[0]), args.slice(1), {
    input,
    maxBuffer: 1 << 28,
  });
  if (done.error) {
    fail(`${args[0]} could not be run: ${done.error.message}`);
  }
  return {
    status: done.status,
    out: done.stdout.toString(),
    err: done.stderr.toString(),
    bytes: { out: done.stdout, err: done.stderr },
  };
}

// A generator of our own (a 32-bit xorshift), so that a failing case
// comes back with the same seed on any machine and any node.
export function random(seed) {
  let state = seed >>> 0 || 1;
  return (below) => {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state % below;
  };
}

// Random expressions in `notation`: a random tree written out, the infix
// with brackets here and there, and now and then something that is a
// fault for the programs (a stray byte or bracket, a division by zero, a
// number too big, a line too long), so that every kind of ending shows.
export function expressions(notation, count, seed) {
  const draw = random(seed);
  const word = notation === "word";
  const operand = () => {
    if (!word) {
      return "abcxyz019"[draw(9)];
    }
    const kind = draw(20);
    return kind === 0 ? "0" : kind === 1 ? "99999999999" : String(draw(kind < 10 ? 10 : 1000));
  };
  const tree = (depth) => {
    if (depth === 0 || draw(4) === 0) {
      return notation !== "postfix" && notation !== "prefix" && draw(10) === 0
        ? `(${operand()})`
        : operand();
    }
    const operators = word ? "+-*/%^" : "+-*/%^";
    const op = operators[draw(operators.length)];
    const left = tree(depth - 1);
    const right = tree(depth - 1);
    if (notation === "postfix") {
      return left + right + op;
    }
    if (notation === "prefix") {
      return op + left + right;
    }
    const infix = left + op + right;
    return draw(3) === 0 ? `(${infix})` : infix;
  };
  const lines = [];
  for (let k = 0; k < count; ++k) {
    let text = tree(1 + draw(4));
    const noise = draw(100);
    if (noise < 12) {
      const bytes = word ? "x.()0 ~" : " )(+a.";
      const at = draw(text.length + 1);
      text = text.slice(0, at) + bytes[draw(bytes.length)] + text.slice(at);
    } else if (noise < 14) {
      text = text.repeat(Math.ceil(70 / text.length)).slice(0, 70 + draw(10));
    } else if (noise === 14) {
      text = "";
    }
    lines.push(text);
  }
  return lines;
}

// The JSON records of a traced run, one a line.
export function records(out) {
  return out
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => JSON.parse(line));
}

// What the page must show once the last step is reached: the program's
// standard output without its line break, or, when it printed nothing,
// the message its end record gives.
export function expectedValue(plain, traced) {
  if (plain.out !== "") {
    return plain.out.replace(/\n$/, "");
  }
  const end = records(traced.out).find((r) => r.type === "end" && r.error);
  return end ? end.error.message : "";
}

// The right answer to a step record, from what the record says it did;
// "" for a step the quiz only shows (the check's, one where a fault is
// found, one that moves nothing).
export function rightAnswerOf(step) {
  if (step.phase === "check" || step.fault) {
    return "";
  }
  if (step.phase === "evaluation") {
    return step.stack.length === 0 ? "" : step.stack[step.stack.length - 1];
  }
  if (step.token === null) {
    return "e";
  }
  const pushed = step.pushed !== null;
  if (step.phase === "rebuild" || step.phase === "mirrored-rebuild") {
    return !pushed ? "" : step.popped.length > 0 ? "c" : "f";
  }
  if (step.popped.length > 0) {
    return `p${step.popped.length}`;
  }
  if (pushed) {
    return "u";
  }
  if ("dropped" in step) {
    return "d";
  }
  return step.written.length === 0 ? "" : "o";
}

// A wrong answer to a step of `phase` whose right one is `answer`, one
// that the phase's controls offer.
export function wrongFor(answer, phase) {
  if (/^p\d+$/.test(answer)) {
    return `p${Number(answer.slice(1)) + 1}`;
  }
  if (/rebuild$/.test(phase)) {
    return answer === "f" ? "c" : "f";
  }
  if (/^[a-z]$/.test(answer)) {
    return answer === "o" ? "u" : answer === "f" ? "c" : "o";
  }
  return String(BigInt(answer) + 1n);
}

// Compares two lists of cases; prints each difference (at most `shown`)
// and returns how many there were.
export function differences(label, pairs, shown = 10) {
  let count = 0;
  for (const { what, got, want } of pairs) {
    if (got !== want) {
      if (count < shown) {
        process.stderr.write(
          `${label}: ${what}\n  got:  ${JSON.stringify(got)}\n  want: ${JSON.stringify(want)}\n`,
        );
      }
      count += 1;
    }
  }
  return count;
}
