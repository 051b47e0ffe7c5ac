// The page in Debian's headless chromium, opened from file://, against the
// native programs: for random expressions of both editions and random lines
// of each mode, the answer shown at the last step and the rows of the step
// table are the program's; Next then Back draws the same screen; the link's
// fragment brings back the same screen in a fresh page; the quiz, answered
// from the records, gives the program's verdicts and full marks, and one
// wrong answer one wrong verdict; the worksheet view makes the program's
// sheet; at 320 px nothing scrolls sideways; the keyboard alone reaches and
// works every control; and no request leaves the page. A screenshot of
// each view goes to the build folder.
import fs from "node:fs";
import path from "node:path";
import * as browser from "./browser.mjs";
import * as common from "./common.mjs";

const given = common.settings(process.argv, ["native", "page", "npm", "out"]);
common.mustExist(given.page, "the page");
common.checkNatives(given.native);
const shots = path.join(given.out, "screenshots");
fs.mkdirSync(shots, { recursive: true });

let failures = 0;
function check(label, cases) {
  const count = common.differences(label, cases);
  failures += count;
  console.log(`${label}: ${cases.length - count} of ${cases.length} as expected`);
}

// ---- in the page (these functions run in the browser) ----

// Shows `c.expression` of `c.program` and `c.mode` as a user would: the
// controls set and the form submitted.
const inPage = {
  showCase: `(c) => {
    const $ = (role) => document.querySelector('[data-role="' + role + '"]');
    $("program").value = c.program;
    $("mode").value = c.mode;
    $("expression").value = c.expression;
    document.getElementById("expression-form").requestSubmit();
  }`,
  // What is drawn: what a hidden element holds is not on the screen.
  screen: `() => ["stage", "table"].map((id) => {
    const copy = document.getElementById(id).cloneNode(true);
    copy.querySelectorAll("[hidden]").forEach((e) => e.replaceChildren());
    return copy.outerHTML;
  }).concat(["program", "mode", "expression"].map((role) =>
    role + "=" + document.querySelector('[data-role="' + role + '"]').value)).join("\\n")`,
};

// For each case: the table's rows (stack, output, why), the value at the
// last step, whether Next then Back from step `c.at` gives the same screen,
// and the link and screen at that step.
async function walkCases(tab, cases) {
  return tab.evaluate(
    (cases, showCase, screenText) => {
      const showIt = eval(showCase);
      const screen = eval(screenText);
      const $ = (role) => document.querySelector('[data-role="' + role + '"]');
      return cases.map((c) => {
        showIt(c);
        const rows = [...document.querySelectorAll("#rows tr")].map((row) =>
          [...row.cells].slice(4).map((cell) => cell.textContent).join("|"));
        $("first").click();
        for (let k = 0; k < c.at; ++k) {
          $("next").click();
        }
        const before = screen();
        const link = document.getElementById("link").getAttribute("href");
        $("next").click();
        const moved = screen() !== before;
        $("back").click();
        const back = screen();
        $("last").click();
        return { rows, value: $("value").textContent, valueShown: !document.getElementById("value-line").hidden,
          same: back === before, moved, link, before: c.keep ? before : "" };
      });
    },
    cases, inPage.showCase, inPage.screen);
}

// ---- the walk ----

function walkExpectations(subject, k) {
  const draw = common.random(7 + k);
  return common.expressions(subject.notation, 300, 20261226 + k).map((expression, n) => {
    const args = [subject.program, ...subject.mode];
    const plain = common.runNative(given.native, [...args, "--", expression]);
    const traced = common.runNative(given.native, [...args, "-s", "-j", "--", expression]);
    const steps = common.records(traced.out).filter((r) => r.type === "step");
    return {
      program: subject.program, mode: subject.mode[1] ?? "1", expression,
      value: common.expectedValue(plain, traced),
      rows: steps.map((s) => [s.stack.join(" "), s.output.join(" "), s.why].join("|")),
      at: steps.length > 1 ? draw(steps.length - 1) : 0,
      keep: n < 4 && steps.length > 1,
    };
  });
}

async function testWalk(session) {
  const tab = await session.open();
  const restored = [];
  for (const [k, subject] of common.subjects.entries()) {
    const want = walkExpectations(subject, k);
    const got = await walkCases(tab, want);
    const cases = [];
    want.forEach((w, n) => {
      const g = got[n];
      const what = `${JSON.stringify(w.expression)}`;
      cases.push({ what: `${what}: value`, got: g.value, want: w.value });
      cases.push({ what: `${what}: value shown at the last step`, got: g.valueShown, want: true });
      cases.push({ what: `${what}: table rows`, got: JSON.stringify(g.rows), want: JSON.stringify(w.rows) });
      if (w.rows.length > 1) {
        cases.push({ what: `${what}: Next moves, then Back gives step ${w.at + 1} again`, got: g.same && g.moved, want: true });
      }
      if (w.keep) {
        restored.push({ what, link: g.link, screen: g.before });
      }
    });
    check(`walk, ${subject.name}`, cases);
  }
  await tab.close();
  // A link handed out opens a fresh page on the same step of the same
  // expression, program and mode.
  const cases = [];
  for (const r of restored) {
    const fresh = await session.open(1024, 900, r.link);
    cases.push({ what: `${r.what}: ${r.link} in a fresh page`, got: await fresh.evaluate(eval(inPage.screen)), want: r.screen });
    await fresh.close();
  }
  check("the link's fragment", cases);
}

// ---- the quiz ----

// The quiz's judgement lines and its score lines, from its output.
function quizParts(out) {
  const lines = out.split("\n").filter((l) => l !== "");
  const at = lines.findIndex((l) => /^\d+ of \d+ steps? right$/.test(l));
  return {
    verdicts: lines.slice(0, at < 0 ? lines.length : at).filter((l) => /step \d+: /.test(l)),
    score: at < 0 ? "" : lines.slice(at).join("\n"),
  };
}

// Answers the page's quiz on `answers` with its own controls; returns its
// verdict lines, their kinds and its score.
async function pageQuiz(tab, c, answers) {
  return tab.evaluate(
    (c, answers, showCase) => {
      eval(showCase)(c);
      document.getElementById("quiz-restart").click();
      for (const a of answers) {
        const visible = (id) => !document.getElementById(id).hidden;
        if (/^p\d+$/.test(a)) {
          document.getElementById("quiz-pop-count").value = a.slice(1);
          document.getElementById("quiz-pop").click();
        } else if (/^[a-z]$/.test(a)) {
          const group = visible("quiz-rebuild") ? "quiz-rebuild" : "quiz-moves";
          document.querySelector(`#${group} [data-answer="${a}"]`).click();
        } else {
          document.getElementById("quiz-number").value = a;
          document.getElementById("quiz-value").requestSubmit();
        }
      }
      const items = [...document.querySelectorAll("#verdicts li")];
      return {
        verdicts: items.map((li) => li.lastChild.textContent),
        kinds: items.map((li) => li.className),
        score: document.querySelector('[data-role="score"]').textContent,
        scoreShown: !document.querySelector('[data-role="score"]').hidden,
      };
    },
    c, answers, inPage.showCase);
}

async function testQuiz(session) {
  const tab = await session.open();
  await tab.click("#tab-quiz");
  for (const [k, subject] of common.subjects.entries()) {
    const cases = [];
    const args = [subject.program, ...subject.mode];
    const lines = common.expressions(subject.notation, 40, 5150 + k).filter((e) => e.length <= 25);
    for (const expression of lines.slice(0, 15)) {
      const traced = common.runNative(given.native, [...args, "-s", "-j", "--", expression]);
      const asked = common.records(traced.out).filter((r) => r.type === "step" && common.rightAnswerOf(r) !== "");
      const right = asked.map(common.rightAnswerOf);
      if (right.length === 0) {
        continue;
      }
      const c = { program: subject.program, mode: subject.mode[1] ?? "1", expression };
      const what = JSON.stringify(expression);
      const full = `${right.length} of ${right.length} step${right.length === 1 ? "" : "s"} right`;
      const native = quizParts(common.runNative(given.native, [...args, "--quiz", "--", expression], right.map((a) => a + "\n").join("")).out);
      cases.push({ what: `${what}: the program's score on the answers from the records`, got: native.score.split("\n")[0], want: full });
      const got = await pageQuiz(tab, c, right);
      cases.push({ what: `${what}: verdicts`, got: JSON.stringify(got.verdicts), want: JSON.stringify(native.verdicts) });
      cases.push({ what: `${what}: score`, got: got.scoreShown ? got.score : "(hidden)", want: native.score });
      const j = right.length > 1 ? 1 : 0;
      const wrong = right.map((a, n) => (n === j ? common.wrongFor(a, asked[n].phase) : a));
      const missed = await pageQuiz(tab, c, wrong);
      // The steps only shown have verdicts too, in their place.
      const wrongAt = missed.kinds.filter((kind) => kind !== "shown")
        .map((kind, n) => (kind === "wrong" ? n : -1)).filter((n) => n >= 0);
      cases.push({ what: `${what}: one wrong answer (${wrong[j]} for ${right[j]}) marked, only it`, got: JSON.stringify(wrongAt), want: JSON.stringify([j]) });
      const nativeMissed = quizParts(common.runNative(given.native, [...args, "--quiz", "--", expression], wrong.map((a) => a + "\n").join("")).out);
      cases.push({ what: `${what}: verdicts with a wrong answer`, got: JSON.stringify(missed.verdicts), want: JSON.stringify(nativeMissed.verdicts) });
      cases.push({ what: `${what}: score with a wrong answer`, got: missed.score.split("\n")[0], want: `${right.length - 1} of ${right.length} step${right.length === 1 ? "" : "s"} right` });
    }
    check(`quiz, ${subject.name}`, cases);
  }
  await tab.close();
}

// ---- the worksheet ----

// Makes a sheet and its key on the worksheet view; returns the texts of
// its headings, paragraphs and cells in order, as the engine wrote them
// and as the native program does for the same command line.
async function pageSheet(tab, program, mode, settingsOf) {
  return tab.evaluate(
    (program, mode, s, nativeHtml) => {
      // Chosen as a user chooses: each choice is a change.
      for (const [role, value] of [["program", program], ["mode", mode]]) {
        const select = document.querySelector(`[data-role="${role}"]`);
        select.value = value;
        select.dispatchEvent(new Event("change"));
      }
      document.getElementById("tab-sheet").click();
      const view = document.getElementById("sheet-view");
      view.querySelector('input[id$="-count"]').value = s.count;
      view.querySelector('select[id$="-level"]').value = s.level;
      view.querySelector('input[id$="-seed"]').value = s.seed;
      for (const box of view.querySelectorAll('.sheet-blanks input[type="checkbox"]')) {
        box.checked = s.blanks.includes(box.value);
      }
      view.querySelector('input[id$="-key"]').checked = true;
      view.querySelector("form").requestSubmit();
      const texts = (root) => [...root.querySelectorAll("h1, h2, h3, p, th, td, li, caption")]
        .filter((e) => !e.closest(".sheet-controls, .sheet-status"))
        .map((e) => e.textContent.replace(/\s+/g, " ").trim());
      const parse = (html) => new DOMParser().parseFromString(html, "text/html").body;
      const pages = [...view.querySelectorAll(".sheet-output > .sheet-page")];
      return { got: pages.map(texts), want: nativeHtml.map((h) => texts(parse(h))),
        problem: view.querySelector(".sheet-problem").textContent };
    },
    program, mode, settingsOf, settingsOf.native);
}

async function testSheet(session) {
  const tab = await session.open();
  const cases = [];
  const sheets = [
    { program: "reckoner-basic", mode: "1", count: 4, level: "2", seed: "7", blanks: ["stack", "output"] },
    { program: "reckoner", mode: "1", count: 3, level: "3", seed: "20261226", blanks: ["value", "why"] },
    { program: "transcriber", mode: "2", count: 3, level: "1", seed: "42", blanks: ["action"] },
  ];
  for (const s of sheets) {
    const args = [s.program, ...(s.program === "transcriber" ? ["-m", s.mode] : []),
      `--exercise=${s.count}`, `--seed=${s.seed}`, `--level=${s.level}`, `--blank=${s.blanks.join(",")}`];
    s.native = [args, [...args, "--answers"]].map((a) => common.runNative(given.native, [...a, "--format=html"]).out);
    const r = await pageSheet(tab, s.program, s.mode, s);
    const what = args.join(" ");
    cases.push({ what: `${what}: no problem shown`, got: r.problem, want: "" });
    cases.push({ what: `${what}: sheet and key`, got: JSON.stringify(r.got), want: JSON.stringify(r.want) });
    cases.push({ what: `${what}: the sheet has cells`, got: r.want[0].length > 10, want: true });
  }
  check("worksheet", cases);
  await tab.close();
}

// ---- narrow screens, screenshots ----

// The page from its top, as far down as two screens of a desktop.
// What a step pushed comes in with a short animation: it has ended first.
async function shoot(tab, name) {
  await new Promise((done) => setTimeout(done, 500));
  const [width, height] = await tab.evaluate(() => [innerWidth, document.documentElement.scrollHeight]);
  const clip = { x: 0, y: 0, width, height: Math.min(height, 1800) };
  await tab.screenshot({ path: path.join(shots, `${name}.png`), clip, captureBeyondViewport: true });
}

async function views(tab, name, width) {
  const cases = [];
  const wide = async (view) => {
    const sizes = await tab.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
    cases.push({ what: `${view} at ${width} px: page width ${sizes[0]}, window ${sizes[1]}`, got: sizes[0] <= sizes[1], want: true });
    await shoot(tab, `${view}-${name}`);
  };
  await tab.click("#tab-walk");
  await tab.evaluate(() => {
    for (let k = 0; k < 5; ++k) document.querySelector('[data-role="next"]').click();
  });
  await wide("walk");
  await tab.click("#tab-quiz");
  await tab.evaluate(() => {
    for (const a of ["o", "u", "o"]) document.querySelector(`#quiz-moves [data-answer="${a}"]`).click();
  });
  await wide("quiz");
  await tab.click("#tab-sheet");
  await tab.evaluate(() => document.querySelector("#sheet-view form").requestSubmit());
  await wide("sheet");
  return cases;
}

async function testViews(session) {
  const fragment = "#p=reckoner&e=" + encodeURIComponent("(12+345)*6789-(98765%43)^2/7+1");
  const cases = [];
  for (const [name, width, height] of [["phone", 320, 640], ["desktop", 1024, 900]]) {
    const tab = await session.open(width, height, fragment);
    cases.push(...await views(tab, name, width));
    await tab.close();
  }
  check("widths", cases.filter((c) => c.what.includes(" 320 px")));
}

// ---- the keyboard alone ----

async function focused(tab) {
  return tab.evaluate(() => {
    const e = document.activeElement;
    return e ? e.dataset.role || e.id || e.getAttribute("data-answer") || e.textContent.trim() : "";
  });
}

// Presses Tab until `name` has the focus; false when it never comes.
async function tabTo(tab, name) {
  for (let k = 0; k < 80; ++k) {
    await tab.keyboard.press("Tab");
    if (await focused(tab) === name) {
      return true;
    }
  }
  return false;
}

async function testKeyboard(session) {
  const tab = await session.open(1024, 900, "#p=transcriber&m=2&e=" + encodeURIComponent("a+b*(c-d)") + "&s=3");
  const stepOf = () => tab.evaluate(() => Number(document.getElementById("slider").value));
  const cases = [];
  const reached = new Set();
  for (let k = 0; k < 40; ++k) {
    await tab.keyboard.press("Tab");
    reached.add(await focused(tab));
  }
  for (const control of ["program", "mode", "expression", "go", "tab-walk", "tab-quiz", "tab-sheet",
    "first", "back", "next", "last", "slider", "link", "table-box"]) {
    cases.push({ what: `Tab reaches ${control}`, got: reached.has(control), want: true });
  }
  const press = async (control, key, want, what) => {
    cases.push({ what: `Tab to ${control}`, got: await tabTo(tab, control), want: true });
    await tab.keyboard.press(key);
    cases.push({ what, got: await stepOf(), want });
  };
  await press("next", "Enter", 4, "Enter on Next goes from step 3 to 4");
  await press("back", " ", 3, "Space on Back goes back to step 3");
  await tab.keyboard.press("ArrowRight");
  cases.push({ what: "Right goes to step 4", got: await stepOf(), want: 4 });
  await tab.keyboard.press("End");
  const last = await stepOf();
  cases.push({ what: "End goes to the last step, where the answer shows", got: await tab.evaluate(() => document.querySelector('[data-role="value"]').textContent), want: "abcd-*+" });
  await tab.keyboard.press("Home");
  cases.push({ what: "Home goes to step 1", got: await stepOf(), want: 1 });
  await press("slider", "ArrowRight", 2, "Right on the slider goes to step 2");
  await press("last", "Enter", last, "Enter on Last");
  await press("first", "Enter", 1, "Enter on First");
  // A new expression typed, and the program changed, with keys alone.
  cases.push({ what: "Tab to the expression", got: await tabTo(tab, "expression"), want: true });
  await tab.keyboard.down("Control");
  await tab.keyboard.press("a");
  await tab.keyboard.up("Control");
  await tab.keyboard.type("x*y");
  await tab.keyboard.press("Enter");
  cases.push({ what: "Enter in the expression shows it", got: await tab.evaluate(() => document.getElementById("text").textContent), want: "x*y" });
  cases.push({ what: "Tab to the mode", got: await tabTo(tab, "mode"), want: true });
  await tab.keyboard.press("ArrowUp");
  cases.push({ what: "Up on the mode chooses mode 1", got: await tab.evaluate(() => document.querySelector('[data-role="mode"]').value), want: "1" });
  cases.push({ what: "Tab to Last", got: await tabTo(tab, "last"), want: true });
  await tab.keyboard.press("Enter");
  cases.push({ what: "mode 1's answer at its last step", got: await tab.evaluate(() => document.querySelector('[data-role="value"]').textContent), want: "*xy" });
  // The quiz: its tab, then an answer button, by keys.
  cases.push({ what: "Tab to the quiz's tab", got: await tabTo(tab, "tab-quiz"), want: true });
  await tab.keyboard.press("Enter");
  cases.push({ what: "Tab to Output", got: await tabTo(tab, "o"), want: true });
  await tab.keyboard.press("Enter");
  cases.push({ what: "Enter on Output gives a verdict", got: await tab.evaluate(() => document.querySelectorAll("#verdicts li").length), want: 1 });
  cases.push({ what: "Tab to Push", got: await tabTo(tab, "u"), want: true });
  await tab.keyboard.press("Enter");
  cases.push({ what: "Enter on Push gives a second verdict", got: await tab.evaluate(() => [...document.querySelectorAll("#verdicts li")].map((li) => li.className).join(" ")), want: "right right" });
  // The worksheet: its tab, then Make.
  cases.push({ what: "Tab to the worksheet's tab", got: await tabTo(tab, "tab-sheet"), want: true });
  await tab.keyboard.press("Enter");
  cases.push({ what: "Tab to Make", got: await tabTo(tab, "Make"), want: true });
  await tab.keyboard.press("Enter");
  cases.push({ what: "Enter on Make makes a sheet", got: await tab.evaluate(() => document.querySelectorAll(".sheet-output table").length > 0), want: true });
  check("keyboard", cases);
  await tab.close();
}

const session = await browser.start(given.npm, given.page);
try {
  await testWalk(session);
  await testQuiz(session);
  await testSheet(session);
  await testViews(session);
  await testKeyboard(session);
} finally {
  await session.stop();
}
check("requests", [{ what: "requests that would leave the page", got: session.leaks.join(" "), want: "" }]);
console.log(`screenshots in ${shots}`);
if (failures > 0) {
  common.fail(`${failures} checks failed`);
}
