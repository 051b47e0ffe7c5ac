"use strict";
// The page: the walk through an expression's steps, the quiz on them and
// the worksheets, drawn from what the engine writes. Everything a learner
// reads about a step (its why, a verdict, the score, a fault) is the
// program's own text from its records or its quiz; the page only lays it
// out, and its own words are the labels of its controls.
const page = (() => {
  const $ = (id) => document.getElementById(id);
  const state = {
    program: "reckoner",
    mode: "1",
    expression: "2+3*4",
    lesson: null,
    value: null,
    at: 0,
    view: "walk",
    quiz: null,
  };

  // ---- reading what the engine writes ----

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  function bytesOf(value) {
    if (value && typeof value === "object" && typeof value.bytes === "string") {
      return Uint8Array.from(atob(value.bytes), (c) => c.charCodeAt(0));
    }
    return encoder.encode(typeof value === "string" ? value : "");
  }

  // A record's text that is not UTF-8 comes as {"bytes": base64}: the page
  // shows it as \xHH escapes, everywhere in the record, so that drawing
  // needs no second case.
  function asText(value) {
    if (Array.isArray(value)) {
      return value.map(asText);
    }
    if (value && typeof value === "object") {
      if (typeof value.bytes === "string" && Object.keys(value).length === 1) {
        return [...bytesOf(value)].map((b) => "\\x" + b.toString(16).toUpperCase().padStart(2, "0")).join("");
      }
      return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, asText(v)]));
    }
    return value;
  }

  // A step's record with its texts made strings; its token's length, which
  // its columns count in bytes, is kept beside it.
  function stepRecord(record) {
    const made = asText(record);
    made.tokenBytes = record.token === null ? 1 : bytesOf(record.token).length;
    return made;
  }

  // The records of a traced run, one JSON object a line, grouped as the
  // page walks them: each expression with its phases, and every step in
  // order across all of them. Lines that are no record are passed over.
  function readLesson(out) {
    const lesson = { expressions: [], steps: [] };
    let expression = null;
    let phase = null;
    for (const line of out.split("\n")) {
      let record;
      try {
        record = JSON.parse(line);
      } catch {
        continue;
      }
      record = record.type === "step" ? stepRecord(record) : asText(record);
      if (record.type === "begin") {
        expression = { begin: record, phases: [], steps: [], faults: [], end: null };
        expression.number = lesson.expressions.push(expression);
      } else if (!expression) {
        continue;
      } else if (record.type === "phase") {
        phase = { record, steps: [] };
        expression.phases.push(phase);
      } else if (record.type === "step") {
        if (!phase || phase.record.phase !== record.phase) {
          phase = { record: { phase: record.phase, text: "" }, steps: [] };
          expression.phases.push(phase);
        }
        const step = { record, expression, phase, index: lesson.steps.length };
        phase.steps.push(step);
        expression.steps.push(step);
        lesson.steps.push(step);
      } else if (record.type === "fault") {
        expression.faults.push(record);
      } else if (record.type === "end") {
        expression.end = record;
      }
    }
    return lesson;
  }

  // What the page shows once the last step is reached: the program's
  // standard output without its last line break, or, when it printed no
  // value, the message of the fault its end record gives.
  function valueOf(plain, lesson) {
    if (plain.out !== "") {
      return plain.out.replace(/\n$/, "");
    }
    const failed = lesson.expressions.find((e) => e.end && e.end.error);
    return failed ? failed.end.error.message : "";
  }

  function programArgs() {
    const args = [state.program];
    if (state.program === "transcriber") {
      args.push("-m", state.mode);
    }
    return args;
  }

  function run(args, input = "") {
    try {
      return engine.run(args, input);
    } catch (e) {
      return { status: 2, out: "", err: "reckoner.html: the engine stopped: " + e.message + "\n" };
    }
  }

  // ---- small drawing helpers ----

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) {
      made.className = className;
    }
    if (text !== undefined) {
      made.textContent = text;
    }
    return made;
  }

  function showMessages(text) {
    const box = $("messages");
    box.textContent = text.replace(/\n$/, "");
    box.hidden = text === "";
  }

  function phaseWords(step) {
    return step.record.phase.replace(/-/g, " ");
  }

  // The step's action in the page's own words, from what it moved.
  function actionOf(record) {
    const parts = [];
    if (record.popped.length > 0) {
      parts.push("pop " + record.popped.map((p) => p.item).join(" "));
    }
    if (record.dropped) {
      parts.push("discard " + record.dropped);
    }
    if (record.written.length > 0) {
      parts.push("output " + record.written.join(" "));
    }
    if (record.pushed !== null) {
      parts.push("push " + record.pushed);
    }
    if (record.fault) {
      parts.push("fault");
    }
    if (parts.length === 0) {
      const verb = record.rule === "dropped" ? "drop " : "read ";
      parts.push(record.token === null ? "end" : verb + record.token);
    }
    return parts.join(", ");
  }

  // "Step 4 of 13: conversion, its step 4 of 6", with the expression's
  // number when there are several.
  function headingOf(step) {
    const lesson = state.lesson;
    let text = `Step ${step.index + 1} of ${lesson.steps.length}: `;
    if (lesson.expressions.length > 1) {
      text += `expression ${step.expression.number} of ${lesson.expressions.length}, `;
    }
    const inPhase = step.phase.steps.indexOf(step) + 1;
    return text + `${phaseWords(step)}, its step ${inPhase} of ${step.phase.steps.length}`;
  }

  // `text` into `box` with its bytes from `column` (1-based, as the records
  // count) for `length` marked; a column past the end marks the place
  // after it.
  function drawMarked(box, text, column, length) {
    box.replaceChildren();
    if (!column) {
      box.textContent = text;
      return;
    }
    const bytes = encoder.encode(text);
    const from = column - 1;
    const to = Math.min(bytes.length, from + Math.max(length, 1));
    const piece = (a, b) => decoder.decode(bytes.subarray(a, b));
    box.append(piece(0, from));
    const mark = element("mark", "token", from < bytes.length ? piece(from, to) : "\u2423");
    if (from >= bytes.length) {
      mark.setAttribute("aria-label", "after the end");
    }
    box.append(mark, piece(to));
  }

  function drawExpression(step, reveal) {
    const record = step.record;
    const faultRecord = step.expression.faults.find(
      (f) => f.phase === record.phase && f.step === record.step);
    const length = record.tokenBytes;
    let column = record.column;
    if (reveal && faultRecord && faultRecord.column) {
      column = faultRecord.column;
    }
    drawMarked($("text"), step.expression.begin.expression, column, length);
    // The phase's own text only where it differs from the expression: a
    // mirrored scan, an evaluation's postfix.
    const phaseText = step.phase.record.text;
    $("phase-line").hidden = !phaseText || phaseText === step.expression.begin.expression;
    if (phaseText) {
      $("phase-caption").textContent = `The ${phaseWords(step)} reads`;
      drawMarked($("phase-text"), phaseText, record.phase_column, length);
    }
    return faultRecord;
  }

  function box(text, className, sign, signLabel) {
    const item = element("li", className);
    if (sign) {
      const mark = element("span", "sign", sign);
      mark.setAttribute("aria-label", signLabel);
      item.append(mark);
    }
    item.append(element("span", "item", text));
    return item;
  }

  // The stack bottom first and the output, as they stand after the step
  // (or before it, in the quiz); what the step moved is marked with a
  // sign as well as a colour, and animated by the style sheet.
  function drawBoards(record, reveal) {
    const stack = reveal ? record.stack : beforeOf(record, "stack");
    const output = reveal ? record.output : beforeOf(record, "output");
    const pushedAt = reveal && record.pushed !== null ? stack.length - 1 : -1;
    $("stack").replaceChildren(...stack.map((item, k) =>
      k === pushedAt ? box(item, "pushed", "\u25BC", "pushed") : box(item, "")));
    const popped = reveal ? record.popped.map((p) => p.item) : [];
    const poppedBox = $("popped");
    poppedBox.replaceChildren();
    if (popped.length > 0) {
      poppedBox.append(element("span", "caption", "Popped"));
      for (const item of popped) {
        poppedBox.append(element("span", "gone", "\u25B2 " + item));
      }
    }
    const written = reveal ? record.written.length : 0;
    $("output").replaceChildren(...output.map((item, k) =>
      k >= output.length - written ? box(item, "written", "\u25BC", "written") : box(item, "")));
  }

  // The stack or output as they stood before `record`'s step: after the
  // step before it in the same phase, or empty at the phase's start.
  function beforeOf(record, what) {
    const step = state.lesson.steps.find((s) => s.record === record);
    const k = step.phase.steps.indexOf(step);
    return k > 0 ? step.phase.steps[k - 1].record[what] : [];
  }

  // A rebuild's phase, read forward or mirrored: its stack holds fragments.
  function isRebuild(phase) {
    return /(^|-)rebuild$/.test(phase);
  }

  // How many of the tree's nodes stand at `step`, in the order the program
  // builds them (tree.order reads it from the expression's records): once
  // the step is done, or with `reveal` 0 (the quiz asks it) before.
  function shownNodes(step, reveal) {
    const expression = step.expression;
    if (!expression.built) {
      const records = [expression.begin, ...expression.phases.map((p) => p.record)];
      records.push(...expression.steps.map((s) => s.record), ...expression.faults, expression.end);
      expression.built = tree.order(records);
    }
    const at = expression.steps.indexOf(step) - (reveal ? 0 : 1);
    return at < 0 ? 0 : expression.built[at];
  }

  function drawTree(step, reveal) {
    const figure = $("tree");
    const end = step.expression.end;
    const drawer = typeof tree !== "undefined" && tree && typeof tree.draw === "function";
    figure.hidden = !end || !end.tree;
    if (figure.hidden) {
      return;
    }
    const drawing = $("tree-drawing");
    if (!drawer) {
      drawing.replaceChildren(element("p", "hint", "(the tree's drawing is not part of this page yet)"));
      return;
    }
    try {
      const shown = shownNodes(step, reveal);
      // Before its first node the tree's whole frame would stand empty.
      drawing.replaceChildren(
        shown > 0 ? tree.draw(end.tree, shown) : element("p", "hint", "No node of the tree is built yet."),
      );
    } catch (e) {
      drawing.replaceChildren(element("p", "hint", "reckoner.html: the tree could not be drawn: " + e.message));
    }
  }

  // ---- the stage both the walk and the quiz draw on ----

  function drawEmptyStage() {
    $("heading").textContent = "No steps";
    for (const id of ["text", "phase-text", "action", "why", "stack", "output", "popped"]) {
      $(id).replaceChildren();
    }
    $("text").textContent = state.expression;
    $("phase-line").hidden = true;
    $("fault").hidden = true;
    $("fault").textContent = "";
    $("tree").hidden = true;
    showValue(true);
  }

  function showValue(shown) {
    $("value-line").hidden = !shown;
    $("value").textContent = shown ? state.value : "";
  }

  // Draws `step` on the stage: after it when `reveal`, else as the quiz
  // asks it, the token marked and nothing of what it does shown.
  function drawStage(step, reveal) {
    $("heading").textContent = headingOf(step);
    const faultRecord = drawExpression(step, reveal);
    drawBoards(step.record, reveal);
    $("action").textContent = reveal ? actionOf(step.record) : "?";
    $("why").textContent = reveal ? step.record.why : "?";
    const fault = $("fault");
    fault.hidden = !(reveal && step.record.fault);
    fault.textContent = fault.hidden ? "" : "Fault: " + (faultRecord ? faultRecord.message : step.record.why);
    drawTree(step, reveal);
  }

  // ---- the walk ----

  function drawTable() {
    const rows = state.lesson.steps.map((step) => {
      const r = step.record;
      const row = element("tr");
      const cells = [String(step.index + 1), `${phaseWords(step)} ${r.step}`, r.token ?? "",
        actionOf(r), r.stack.join(" "), r.output.join(" "), r.why];
      cells.forEach((text, k) => row.append(element(k === 0 ? "th" : "td", "", text)));
      row.firstChild.setAttribute("scope", "row");
      if (r.fault) {
        row.classList.add("fault-row");
      }
      return row;
    });
    $("rows").replaceChildren(...rows);
  }

  function fragment(step) {
    let text = "p=" + encodeURIComponent(state.program);
    if (state.program === "transcriber") {
      text += "&m=" + state.mode;
    }
    return text + "&e=" + encodeURIComponent(state.expression) + "&s=" + step;
  }

  // Brings the current row into view inside the table's own box; the
  // page itself stays where the reader has it.
  function scrollToRow(row) {
    const box = $("table-box");
    if (!row || box.hidden || box.offsetParent === null) {
      return;
    }
    const rowTop = row.getBoundingClientRect().top;
    const boxTop = box.getBoundingClientRect().top;
    const inBox = rowTop - boxTop;
    if (inBox < row.offsetHeight * 2 || inBox > box.clientHeight - row.offsetHeight) {
      box.scrollTop += inBox - box.clientHeight / 2;
    }
  }

  function drawWalk() {
    const steps = state.lesson.steps;
    const slider = $("slider");
    slider.max = String(Math.max(steps.length, 1));
    slider.value = String(state.at + 1);
    slider.disabled = steps.length <= 1;
    $("link").href = "#" + fragment(state.at + 1);
    const atFirst = state.at === 0;
    const atLast = state.at >= steps.length - 1;
    $("first").disabled = $("back").disabled = atFirst;
    $("next").disabled = $("last").disabled = atLast;
    if (steps.length === 0) {
      drawEmptyStage();
      return;
    }
    const step = steps[state.at];
    drawStage(step, true);
    showValue(atLast);
    [...$("rows").children].forEach((row, k) => {
      if (k === state.at) {
        row.setAttribute("aria-current", "step");
      } else {
        row.removeAttribute("aria-current");
      }
    });
    scrollToRow($("rows").children[state.at]);
    announce(`Step ${state.at + 1} of ${steps.length}: ${actionOf(step.record)}, ${step.record.why}`);
  }

  function goTo(at) {
    const steps = state.lesson ? state.lesson.steps.length : 0;
    const clamped = Math.max(0, Math.min(steps - 1, at));
    if (steps === 0 || clamped === state.at) {
      return;
    }
    state.at = clamped;
    drawWalk();
  }

  function announce(text) {
    $("announce").textContent = text;
  }

  // ---- the quiz ----

  const judgement = /^(?:(.+) )?step (\d+): (right|wrong: .*|not asked: .*)$/;
  const scoreLine = /^\d+ of \d+ steps? right$/;

  // The quiz's lines read against the records: each judgement line names
  // a step ("conversion step 4", or "step 4" where the phase goes without
  // saying); it belongs to the first step of the expression the heading
  // line before it opened, after the step the line before it had, with
  // that number and phase. So the k-th line is the k-th step the quiz went
  // through, and a line naming no such step is reported, not guessed at.
  function readQuiz(out) {
    const read = { judged: [], score: [], trouble: "" };
    let expression = -1;
    let from = 0;
    for (const line of out.split("\n")) {
      const m = judgement.exec(line);
      if (read.score.length > 0 || scoreLine.test(line)) {
        if (line !== "") {
          read.score.push(line);
        }
      } else if (m) {
        const steps = expression >= 0 ? state.lesson.expressions[expression].steps : [];
        const k = steps.findIndex((s, i) => i >= from && s.record.step === Number(m[2]) &&
          (m[1] === undefined || phaseWords(s) === m[1]));
        if (k < 0) {
          read.trouble = `reckoner.html: the quiz's line "${line}" names no step of the trace`;
          break;
        }
        from = k + 1;
        read.judged.push({ line, step: steps[k], kind: m[3].replace(/:.*/, "") });
      } else if (line !== "") {
        expression += 1;
        from = 0;
      }
    }
    return read;
  }

  function quizRun(answers) {
    const args = [...programArgs(), "--quiz", "--", state.expression];
    return run(args, answers.map((a) => a + "\n").join(""));
  }

  // Runs the quiz on the answers so far, and once more with an empty one
  // after them: the step that empty answer is judged at is the next the
  // quiz asks; none means the quiz is over.
  function updateQuiz() {
    const quiz = state.quiz;
    const result = quizRun(quiz.answers);
    quiz.read = readQuiz(result.out);
    const ahead = readQuiz(quizRun([...quiz.answers, ""]).out);
    const extra = ahead.judged[quiz.read.judged.length];
    quiz.next = extra && extra.kind === "wrong" ? extra.step : null;
    quiz.done = !quiz.next;
    const trouble = quiz.read.trouble || ahead.trouble;
    if (trouble) {
      showMessages(trouble);
    } else if (quiz.done || result.status === 2) {
      showMessages(result.err);
    }
  }

  // The quiz is run only once its view is open: the walk comes first.
  function startQuiz() {
    state.quiz = { answers: [], read: null, next: null, done: false };
    updateQuiz();
    drawQuiz();
  }

  function verdictItem(judged) {
    const signs = { right: ["\u2714", "right"], wrong: ["\u2718", "wrong"], "not asked": ["\u2022", "shown"] };
    const [sign, name] = signs[judged.kind];
    const item = element("li", name);
    const mark = element("span", "sign", sign);
    mark.setAttribute("aria-hidden", "true");
    item.append(mark, element("span", "", judged.line));
    return item;
  }

  function showAnswerKind(step) {
    const phase = step ? step.record.phase : "";
    const rebuild = isRebuild(phase);
    $("quiz-moves").hidden = !step || phase === "evaluation" || rebuild;
    $("quiz-value").hidden = phase !== "evaluation";
    $("quiz-rebuild").hidden = !rebuild;
  }

  function drawQuiz() {
    const quiz = state.quiz;
    const judged = quiz.read.judged;
    $("verdicts").replaceChildren(...judged.map(verdictItem));
    showAnswerKind(quiz.next);
    const score = $("score");
    score.hidden = !quiz.done;
    score.textContent = quiz.done ? quiz.read.score.join("\n") : "";
    $("quiz-question").textContent = quiz.done ? "The quiz is over" : "What does this step do?";
    const last = judged.length > 0 ? judged[judged.length - 1].step : null;
    if (quiz.next) {
      drawStage(quiz.next, false);
      showValue(false);
    } else if (last) {
      drawStage(last, true);
      showValue(true);
    } else {
      drawEmptyStage();
    }
  }

  // An answer may hide the control it was given with (the next step asks
  // for a value, or the quiz is over): the focus then goes to the first
  // control that asks next, or to Start again.
  function keepFocus() {
    const active = document.activeElement;
    if (active && active !== document.body && active.offsetParent !== null) {
      return;
    }
    const asking = ["quiz-moves", "quiz-value", "quiz-rebuild"].map($).find((g) => !g.hidden);
    const control = asking ? asking.querySelector("button, input") : $("quiz-restart");
    control.focus();
  }

  function answer(text) {
    const quiz = state.quiz;
    if (!quiz || quiz.done) {
      return;
    }
    const before = quiz.read.judged.length;
    quiz.answers.push(text);
    updateQuiz();
    drawQuiz();
    keepFocus();
    const fresh = quiz.read.judged.slice(before).map((j) => j.line);
    if (quiz.done) {
      fresh.push(...quiz.read.score);
    }
    announce(fresh.join(". "));
  }

  // ---- the controls ----

  function readControls() {
    state.program = $("program").value;
    state.mode = $("mode").value;
    state.expression = $("expression").value;
    $("mode-label").hidden = state.program !== "transcriber";
  }

  function writeControls() {
    $("program").value = state.program;
    $("mode").value = state.mode;
    $("expression").value = state.expression;
    $("mode-label").hidden = state.program !== "transcriber";
  }

  // Runs the expression traced and plain, and draws step `step` (1-based)
  // of it. What the program writes on standard error is shown as it is.
  function show(step = 1) {
    readControls();
    const traced = run([...programArgs(), "-s", "-t", "-j", "--", state.expression]);
    const plain = run([...programArgs(), "--", state.expression]);
    showMessages(traced.err || plain.err);
    state.lesson = readLesson(traced.out);
    state.value = valueOf(plain, state.lesson);
    state.at = Math.max(0, Math.min(state.lesson.steps.length - 1, step - 1));
    state.quiz = null;
    drawTable();
    if (state.view === "walk") {
      drawWalk();
    } else if (state.view === "quiz") {
      startQuiz();
    }
  }

  // The state a fragment "p=transcriber&m=1&e=a%2B(b*c)&s=3" holds; its
  // step, or 1.
  function restore(hash) {
    const fields = {};
    for (const pair of hash.replace(/^#/, "").split("&")) {
      const at = pair.indexOf("=");
      if (at > 0) {
        try {
          fields[pair.slice(0, at)] = decodeURIComponent(pair.slice(at + 1));
        } catch {
          // A field that is not percent-encoded text is left out.
        }
      }
    }
    if (["reckoner", "reckoner-basic", "transcriber"].includes(fields.p)) {
      state.program = fields.p;
    } else if (fields.m !== undefined) {
      state.program = "transcriber";
    }
    if (/^[1-6]$/.test(fields.m ?? "")) {
      state.mode = fields.m;
    }
    if (fields.e !== undefined) {
      state.expression = fields.e;
    }
    writeControls();
    const step = Number.parseInt(fields.s ?? "1", 10);
    return Number.isFinite(step) ? step : 1;
  }

  function selectView(view) {
    state.view = view;
    for (const [name, tab, panel] of [["walk", "tab-walk", "walk-view"],
      ["quiz", "tab-quiz", "quiz-view"], ["sheet", "tab-sheet", "sheet-view"]]) {
      $(tab).setAttribute("aria-selected", String(name === view));
      $(panel).hidden = name !== view;
    }
    // One stage for the walk and the quiz, so each role is on the page
    // once: in the quiz it stands above the question.
    $("stage").hidden = view === "sheet";
    $(view === "quiz" ? "quiz-stage-slot" : "walk-stage-slot").after($("stage"));
    if (!state.lesson) {
      return;
    }
    if (view === "walk") {
      drawWalk();
    } else if (view === "quiz" && state.quiz) {
      drawQuiz();
    } else if (view === "quiz") {
      startQuiz();
    }
  }

  function onKey(event) {
    const target = event.target;
    if (state.view !== "walk" || event.altKey || event.ctrlKey || event.metaKey ||
      (target && ["INPUT", "SELECT", "TEXTAREA"].includes(target.tagName))) {
      return;
    }
    const moves = { ArrowRight: state.at + 1, ArrowLeft: state.at - 1, Home: 0, End: Infinity };
    if (event.key in moves) {
      event.preventDefault();
      goTo(moves[event.key] === Infinity ? state.lesson.steps.length - 1 : moves[event.key]);
    }
  }

  function wireQuiz() {
    for (const button of document.querySelectorAll("[data-answer]")) {
      button.addEventListener("click", () => answer(button.dataset.answer));
    }
    $("quiz-pop").addEventListener("click", () => {
      answer("p" + $("quiz-pop-count").value.trim());
    });
    $("quiz-value").addEventListener("submit", (event) => {
      event.preventDefault();
      answer($("quiz-number").value.trim());
      $("quiz-number").value = "";
      $("quiz-number").focus();
    });
    $("quiz-restart").addEventListener("click", () => {
      startQuiz();
      announce("The quiz starts again");
    });
  }

  function wire() {
    $("expression-form").addEventListener("submit", (event) => {
      event.preventDefault();
      show();
    });
    $("program").addEventListener("change", () => show());
    $("mode").addEventListener("change", () => show());
    $("first").addEventListener("click", () => goTo(0));
    $("back").addEventListener("click", () => goTo(state.at - 1));
    $("next").addEventListener("click", () => goTo(state.at + 1));
    $("last").addEventListener("click", () => goTo(Infinity));
    $("slider").addEventListener("input", () => goTo(Number($("slider").value) - 1));
    // A click on a row of the table goes to its step (the slider and the
    // keys do the same from the keyboard).
    $("rows").addEventListener("click", (event) => {
      const row = event.target.closest("tr");
      if (row) {
        goTo([...$("rows").children].indexOf(row));
      }
    });
    $("tab-walk").addEventListener("click", () => selectView("walk"));
    $("tab-quiz").addEventListener("click", () => selectView("quiz"));
    $("tab-sheet").addEventListener("click", () => selectView("sheet"));
    document.addEventListener("keydown", onKey);
    window.addEventListener("hashchange", () => show(restore(location.hash)));
    wireQuiz();
  }

  function mountSheet() {
    if (typeof sheet === "undefined" || !sheet || typeof sheet.mount !== "function") {
      return;
    }
    $("sheet-missing").remove();
    sheet.mount($("sheet-view"), () => ({ program: state.program, mode: state.mode }));
  }

  // Wires the page, waits for `load` to compile the engine, then shows the
  // fragment's expression (or the first one) at once.
  async function start(load) {
    wire();
    writeControls();
    try {
      await load();
    } catch (e) {
      showMessages("reckoner.html: the engine could not be loaded: " + e.message);
      return;
    }
    performance.mark("engine-loaded");
    show(restore(location.hash));
    performance.mark("first-step");
    mountSheet();
  }

  return { start };
})();
