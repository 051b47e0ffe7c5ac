"use strict";
// The expression tree of an end record, drawn in SVG, and the order in
// which the program builds its nodes, so that the page can let the tree
// grow with the walk. Nothing here knows an operator or a rule: the shape
// is the record's tree, the order is read from the step records.
const tree = (() => {
  const svgNs = "http://www.w3.org/2000/svg";
  // Layout units: one unit is one pixel at natural size.
  const rowHeight = 56;
  const nodeHeight = 30;
  const charWidth = 9.6;
  const gap = 10;
  const margin = 6;
  // What tree.order learned of a tree: its nodes in the order they are
  // built. Kept by the tree object itself, so that draw(tree, shown) needs
  // no more than the page already has.
  const learned = new WeakMap();

  function tokenText(token) {
    if (typeof token === "string") {
      return token;
    }
    if (token && typeof token.bytes === "string") {
      const bytes = Uint8Array.from(atob(token.bytes), (c) => c.charCodeAt(0));
      return new TextDecoder().decode(bytes);
    }
    return "";
  }

  function children(node) {
    return [node.left, node.right].filter((child) => child);
  }

  // The nodes after their children: left child first for a text read left
  // to right, right child first for one read right to left, as a scan of
  // postfix or of mirrored prefix meets them.
  function postorder(root, rightFirst) {
    const nodes = [];
    const visit = (node) => {
      const kids = children(node);
      (rightFirst ? kids.reverse() : kids).forEach(visit);
      nodes.push(node);
    };
    if (root) {
      visit(root);
    }
    return nodes;
  }

  // The records of the first expression in `records` (objects or JSON
  // lines): its steps and its end record.
  function expressionOf(records) {
    const parsed = records.map((r) => (typeof r === "string" ? JSON.parse(r) : r));
    const begin = parsed.findIndex((r) => r.type === "begin");
    const rest = parsed.slice(begin < 0 ? 0 : begin);
    const endAt = rest.findIndex((r) => r.type === "end");
    const own = endAt < 0 ? rest : rest.slice(0, endAt + 1);
    return { own, end: endAt < 0 ? null : own[own.length - 1] };
  }

  const builders = ["evaluation", "rebuild", "mirrored-rebuild"];

  // How many nodes a step builds: in an evaluation or a rebuild each token
  // taken is one node (a value or fragment pushed, or an operator applied
  // to the two on top); where there is neither (infix to prefix or
  // postfix), each token the scan writes to the output is one.
  function nodesBuilt(step, byBuilder) {
    if (step.fault) {
      return 0;
    }
    if (byBuilder) {
      return builders.includes(step.phase) && step.token !== null ? 1 : 0;
    }
    return step.written.length;
  }

  // For each step record of the first expression in `records`, in order
  // and over all its phases, how many nodes of its tree are built once the
  // step is done: 0 before the evaluation or rebuild, all of them after it,
  // and 0 throughout when the expression has no tree (it was refused).
  function order(records) {
    const { own, end } = expressionOf(records);
    const steps = own.filter((r) => r.type === "step");
    const phases = own.filter((r) => r.type === "phase");
    const building =
      phases.find((p) => builders.includes(p.phase)) ?? phases.find((p) => p.phase.endsWith("scan"));
    if (!end || !end.tree || !building) {
      return steps.map(() => 0);
    }
    const byBuilder = builders.includes(building.phase);
    learned.set(end.tree, postorder(end.tree, building.direction === "right-to-left"));
    let built = 0;
    return steps.map((step) => {
      built += nodesBuilt(step, byBuilder);
      return built;
    });
  }

  function labelWidth(node) {
    return Math.max(nodeHeight, tokenText(node.token).length * charWidth + 14);
  }

  // Places each node of the subtree at `node` relative to it (Reingold and
  // Tilford's tidy drawing): the two subtrees are pushed apart until their
  // facing outlines keep `gap` between them at every depth. Returns the
  // subtree's outline, the least and greatest x at each depth.
  function place(node, at) {
    const half = labelWidth(node) / 2;
    const kids = children(node);
    const outline = { low: [-half], high: [half] };
    if (kids.length === 0) {
      at.set(node, { offsets: [] });
      return outline;
    }
    const shapes = kids.map((kid) => place(kid, at));
    let apart = 0;
    if (shapes.length === 2) {
      const [l, r] = shapes;
      const depth = Math.min(l.high.length, r.low.length);
      for (let d = 0; d < depth; ++d) {
        apart = Math.max(apart, l.high[d] - r.low[d] + gap);
      }
    }
    const offsets = shapes.length === 2 ? [-apart / 2, apart / 2] : [0];
    at.set(node, { offsets });
    shapes.forEach((shape, k) => {
      shape.low.forEach((x, d) => {
        const v = x + offsets[k];
        outline.low[d + 1] = Math.min(outline.low[d + 1] ?? v, v);
      });
      shape.high.forEach((x, d) => {
        const v = x + offsets[k];
        outline.high[d + 1] = Math.max(outline.high[d + 1] ?? v, v);
      });
    });
    return outline;
  }

  // Every node with its absolute place, parents before children.
  function positions(root) {
    const at = new Map();
    const outline = place(root, at);
    const left = Math.min(...outline.low);
    const placed = [];
    const visit = (node, x, depth, parent) => {
      placed.push({ node, x, y: depth * rowHeight, parent });
      const kids = children(node);
      kids.forEach((kid, k) => visit(kid, x + at.get(node).offsets[k], depth + 1, node));
    };
    visit(root, margin - left, 0, null);
    const width = Math.max(...outline.high) - left + 2 * margin;
    const height = (outline.low.length - 1) * rowHeight + nodeHeight + 2 * margin;
    return { placed, width, height };
  }

  // The tree read aloud by its shape alone: each operator between its two
  // subtrees, each subtree of more than one node in brackets.
  function reading(node, outer = true) {
    const kids = children(node);
    const token = tokenText(node.token);
    if (kids.length === 0) {
      return token;
    }
    const inner = kids.map((kid) => reading(kid, false));
    const text = inner.length === 2 ? `${inner[0]} ${token} ${inner[1]}` : `${token} ${inner[0]}`;
    return outer ? text : `(${text})`;
  }

  function element(name, attributes, parent) {
    const made = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes)) {
      made.setAttribute(key, typeof value === "number" ? String(Math.round(value * 10) / 10) : value);
    }
    parent.appendChild(made);
    return made;
  }

  // The built part for a screen reader: the whole reading, or the
  // fragments built so far (each built node whose parent is not yet), in
  // the order they were built.
  function label(sequence, count, parentOf) {
    if (count >= sequence.length) {
      return `Expression tree: ${reading(sequence[sequence.length - 1])}`;
    }
    const built = new Set(sequence.slice(0, count));
    const fragments = sequence
      .slice(0, count)
      .filter((node) => !built.has(parentOf.get(node)))
      .map((node) => reading(node));
    const so = fragments.length > 0 ? `: ${fragments.join("; ")}` : "";
    return `Expression tree, ${count} of ${sequence.length} nodes built${so}`;
  }

  function drawNode(group, spot, latest) {
    const width = labelWidth(spot.node);
    const box = element(
      "rect",
      {
        x: spot.x - width / 2,
        y: spot.y,
        width,
        height: nodeHeight,
        rx: nodeHeight / 2,
        fill: latest ? "#fff3b0" : "#ffffff",
        stroke: "#1b1b1b",
        "stroke-width": latest ? 3 : 1.5,
      },
      group,
    );
    box.classList.add(latest ? "tree-latest" : "tree-node");
    const text = element(
      "text",
      {
        x: spot.x,
        y: spot.y + nodeHeight / 2,
        "text-anchor": "middle",
        "dominant-baseline": "central",
        "font-family": "ui-monospace, monospace",
        "font-size": 16,
        "font-weight": latest ? "bold" : "normal",
        fill: "#1b1b1b",
      },
      group,
    );
    text.textContent = tokenText(spot.node.token);
  }

  // The built nodes, and the edges between built nodes beneath them.
  function drawBuilt(svg, placed, done, latest) {
    const edges = element("g", { stroke: "#4a4a4a", "stroke-width": 1.5 }, svg);
    edges.setAttribute("transform", `translate(0 ${margin})`);
    const nodes = element("g", {}, svg);
    const where = new Map(placed.map((spot) => [spot.node, spot]));
    for (const spot of placed) {
      if (!done.has(spot.node)) {
        continue;
      }
      if (spot.parent && done.has(spot.parent)) {
        const from = where.get(spot.parent);
        element("line", { x1: from.x, y1: from.y + nodeHeight, x2: spot.x, y2: spot.y }, edges);
      }
      drawNode(nodes, { ...spot, y: spot.y + margin }, spot.node === latest);
    }
  }

  // An SVG drawing of `root` (an end record's tree) with its first `shown`
  // nodes, in the order the program builds them, drawn and the rest left
  // out: the layout is that of the whole tree, so that nothing moves as it
  // grows. `shown` undefined draws all. The order is the one tree.order
  // found for this tree, else the left-to-right one; `rightFirst` forces it.
  function draw(root, shown, rightFirst) {
    const svg = document.createElementNS(svgNs, "svg");
    svg.setAttribute("role", "img");
    if (!root) {
      svg.setAttribute("aria-label", "No expression tree");
      svg.setAttribute("width", "0");
      svg.setAttribute("height", "0");
      return svg;
    }
    const sequence = rightFirst !== undefined ? postorder(root, rightFirst) : built(root);
    const count = shown === undefined ? sequence.length : Math.max(0, Math.min(shown, sequence.length));
    const done = new Set(sequence.slice(0, count));
    const latest = count > 0 && count < sequence.length ? sequence[count - 1] : null;
    const { placed, width, height } = positions(root);
    const [wide, high] = [Math.ceil(width), Math.ceil(height)];
    svg.setAttribute("viewBox", `0 0 ${wide} ${high}`);
    // Scaled to the box, from three quarters of its natural size (a wide
    // tree keeps readable labels and scrolls in its box) up to one and a
    // half (a small one stays in proportion to the text around it).
    svg.setAttribute("width", String(wide));
    svg.setAttribute("height", String(high));
    Object.assign(svg.style, {
      width: "100%",
      maxWidth: `${Math.round(wide * 1.5)}px`,
      minWidth: `${Math.round(wide * 0.75)}px`,
      height: "auto",
      margin: "0 auto",
      display: "block",
    });
    const parentOf = new Map(placed.map((spot) => [spot.node, spot.parent]));
    svg.setAttribute("aria-label", label(sequence, count, parentOf));
    drawBuilt(svg, placed, done, latest);
    return svg;
  }

  // The nodes of `root` in the order they are built, as draw takes them.
  function built(root) {
    return learned.get(root) ?? postorder(root, false);
  }

  return { draw, order, built, reading };
})();
