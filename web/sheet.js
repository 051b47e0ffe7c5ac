"use strict";
// The worksheet view: a teacher picks how many expressions, the level, the
// seed and what is left blank; the engine writes the sheet (and its key)
// exactly as `--exercise ... --format=html` does at the terminal, and this
// view only puts the engine's document into the page and prints it.
const sheet = (() => {
  const blanks = [
    { name: "stack", label: "stack", checked: true },
    { name: "output", label: "output", checked: true },
    { name: "action", label: "action", checked: false },
    { name: "why", label: "why", checked: false },
    // The converter's worksheets have no value to leave blank.
    { name: "value", label: "value", checked: false, calculatorOnly: true },
  ];
  let made = 0;

  function make(tag, attributes = {}, text = "") {
    const element = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes)) {
      element.setAttribute(key, String(value));
    }
    if (text) {
      element.textContent = text;
    }
    return element;
  }

  // A labelled control in its own row; ids are unique to this mount.
  function field(labelText, control, id) {
    const row = make("div", { class: "sheet-field" });
    control.id = id;
    row.append(make("label", { for: id }, labelText), control);
    return row;
  }

  // A seed from the browser's generator, as the decimal text of 64 bits:
  // the range --seed takes.
  function freshSeed() {
    const words = crypto.getRandomValues(new Uint32Array(2));
    return ((BigInt(words[0]) << 32n) | BigInt(words[1])).toString();
  }

  function controls(prefix) {
    const form = make("form", { class: "sheet-controls", "aria-label": "Worksheet settings" });
    const count = make("input", { type: "number", min: 1, max: 50, step: 1, value: 5, required: "" });
    const level = make("select");
    ["1", "2", "3"].forEach((l) => level.append(make("option", { value: l }, l)));
    const seed = make("input", {
      type: "number",
      min: 0,
      step: 1,
      value: freshSeed(),
      required: "",
      inputmode: "numeric",
    });
    const newSeed = make("button", { type: "button", class: "sheet-button" }, "New seed");
    const seedRow = field("Seed", seed, `${prefix}-seed`);
    const seedLine = make("div", { class: "sheet-inline" });
    seedLine.append(seed, newSeed);
    seedRow.append(seedLine);
    const blankSet = make("fieldset", { class: "sheet-blanks" });
    blankSet.append(make("legend", {}, "Leave blank"));
    const boxes = blanks.map((blank) => {
      const box = make("input", { type: "checkbox", value: blank.name });
      box.checked = blank.checked;
      const row = field(blank.label, box, `${prefix}-blank-${blank.name}`);
      row.classList.add("sheet-check");
      blankSet.append(row);
      return { blank, box, row };
    });
    const key = make("input", { type: "checkbox" });
    const keyRow = field("Answer key too", key, `${prefix}-key`);
    keyRow.classList.add("sheet-check");
    const buttons = make("div", { class: "sheet-buttons" });
    const makeButton = make("button", { type: "submit", class: "sheet-button" }, "Make");
    const printButton = make("button", { type: "button", class: "sheet-button" }, "Print");
    buttons.append(makeButton, printButton);
    form.append(
      field("Expressions (1 to 50)", count, `${prefix}-count`),
      field("Level", level, `${prefix}-level`),
      seedRow,
      blankSet,
      keyRow,
      buttons,
    );
    return { form, count, level, seed, newSeed, boxes, key, printButton };
  }

  // Only the blanks the chosen program offers can be ticked.
  function offerBlanks(parts, program) {
    for (const { blank, box, row } of parts.boxes) {
      const offered = !(blank.calculatorOnly && program === "transcriber");
      row.hidden = !offered;
      box.disabled = !offered;
    }
  }

  // The command line of one sheet, as a user would type it.
  function commandLine(parts, which, answers) {
    const args = [which.program];
    if (which.program === "transcriber") {
      args.push("-m", which.mode);
    }
    const chosen = parts.boxes.filter(({ box }) => box.checked && !box.disabled);
    args.push(
      `--exercise=${parts.count.value}`,
      `--seed=${parts.seed.value}`,
      `--level=${parts.level.value}`,
      `--blank=${chosen.map(({ blank }) => blank.name).join(",")}`,
    );
    if (answers) {
      args.push("--answers");
    }
    args.push("--format=html");
    return args;
  }

  // Each exercise (its heading and what follows up to the next) in a block
  // that printing keeps on one page where it fits; each table in a box of
  // its own that scrolls on a narrow screen.
  function arrange(body) {
    const page = make("div", { class: "sheet-page" });
    let block = null;
    for (const node of Array.from(body.childNodes)) {
      if (node.nodeName === "STYLE" || node.nodeName === "SCRIPT") {
        continue;
      }
      if (node.nodeName === "H2") {
        block = make("div", { class: "sheet-exercise" });
        page.append(block);
      }
      let piece = document.importNode(node, true);
      if (piece.nodeName === "TABLE") {
        const scroll = make("div", { class: "sheet-scroll" });
        scroll.append(piece);
        piece = scroll;
      }
      (block ?? page).append(piece);
    }
    page.querySelectorAll(".sheet-exercise").forEach(keepWhole);
    return page;
  }

  // Printing keeps an exercise on one page when its rows fit on one; a
  // longer one would only be pushed to a new page and broken there all the
  // same, leaving a page nearly empty, so its tables are kept whole instead.
  const rowsOnPage = 30;
  function keepWhole(block) {
    if (block.querySelectorAll("tr").length <= rowsOnPage) {
      block.classList.add("sheet-whole");
    }
  }

  // A box that scrolls must be reachable by keyboard to be scrolled.
  function markScrolling(output) {
    for (const box of output.querySelectorAll(".sheet-scroll")) {
      if (box.scrollWidth > box.clientWidth) {
        box.setAttribute("tabindex", "0");
        box.setAttribute("role", "region");
        box.setAttribute("aria-label", "table, scrolls sideways");
      } else {
        box.removeAttribute("tabindex");
        box.removeAttribute("role");
        box.removeAttribute("aria-label");
      }
    }
  }

  // Runs one sheet; returns its page, or null after showing the
  // engine's message.
  function run(parts, which, answers, problem) {
    const result = engine.run(commandLine(parts, which, answers));
    if (result.status !== 0) {
      problem.textContent = result.err.trimEnd() || `exit status ${result.status}`;
      problem.hidden = false;
      return null;
    }
    const document_ = new DOMParser().parseFromString(result.out, "text/html");
    const page = arrange(document_.body);
    page.classList.add(answers ? "sheet-key" : "sheet-sheet");
    return page;
  }

  function makeSheets(parts, context, output, status, problem) {
    const which = context();
    offerBlanks(parts, which.program);
    problem.hidden = true;
    problem.textContent = "";
    const pages = [false, ...(parts.key.checked ? [true] : [])].map((answers) =>
      run(parts, which, answers, problem),
    );
    if (pages.includes(null)) {
      status.textContent = "";
      return;
    }
    output.replaceChildren(...pages);
    markScrolling(output);
    const kind = pages.length === 2 ? "sheet and answer key" : "sheet";
    status.textContent = `Made the ${kind}: ${parts.count.value} expressions, seed ${parts.seed.value}.`;
  }

  function mount(section, context) {
    made += 1;
    const prefix = `sheet-${made}`;
    section.classList.add("sheet-view");
    const heading = make("h2", { class: "sheet-heading", id: `${prefix}-heading` }, "Worksheets");
    section.setAttribute("aria-labelledby", heading.id);
    const parts = controls(prefix);
    const status = make("p", { class: "sheet-status", role: "status" });
    const problem = make("p", { class: "sheet-problem", role: "alert" });
    problem.hidden = true;
    const output = make("div", { class: "sheet-output" });
    section.append(heading, parts.form, status, problem, output);
    offerBlanks(parts, context().program);
    // The program can change in the page's own controls: what is offered
    // follows it as soon as this view is used.
    section.addEventListener("focusin", () => offerBlanks(parts, context().program));
    section.addEventListener("pointerover", () => offerBlanks(parts, context().program));
    parts.newSeed.addEventListener("click", () => {
      parts.seed.value = freshSeed();
    });
    parts.printButton.addEventListener("click", () => window.print());
    parts.form.addEventListener("submit", (event) => {
      event.preventDefault();
      if (parts.form.reportValidity()) {
        makeSheets(parts, context, output, status, problem);
      }
    });
    // Which tables scroll changes with the width, and when the view is
    // hidden and shown again.
    new ResizeObserver(() => markScrolling(output)).observe(output);
  }

  return { mount };
})();
