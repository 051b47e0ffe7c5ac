// axe-core in the page, in each view (the walk at a step with a fault
// drawn, the quiz half answered, a worksheet made with its key), on a
// desktop and on a phone: no violation of WCAG 2.0 or 2.1, levels A and AA.
import path from "node:path";
import * as browser from "./browser.mjs";
import * as common from "./common.mjs";

const given = common.settings(process.argv, ["page", "npm"]);
common.mustExist(given.page, "the page");
const axePath = path.join(given.npm, "node_modules", "axe-core", "axe.min.js");
common.mustExist(axePath, "axe-core (bash tools/install-missing web-test installs it):");

// The violations axe finds now, each with the elements it names.
async function violations(tab, view) {
  await tab.addScriptTag({ path: axePath });
  const found = await tab.evaluate(async () => {
    const result = await axe.run(document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] },
    });
    return result.violations.map((v) => `${v.id}: ${v.help}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
  return found.map((v) => `${view}: ${v}`);
}

const views = {
  async walk(tab) {
    await tab.click("#tab-walk");
    await tab.evaluate(() => document.querySelector('[data-role="last"]').click());
  },
  async quiz(tab) {
    await tab.click("#tab-quiz");
    await tab.evaluate(() => {
      for (const a of ["o", "o"]) document.querySelector(`#quiz-moves [data-answer="${a}"]`).click();
    });
  },
  async sheet(tab) {
    await tab.click("#tab-sheet");
    await tab.evaluate(() => {
      document.querySelector('#sheet-view input[id$="-key"]').checked = true;
      document.querySelector("#sheet-view form").requestSubmit();
    });
  },
};

const session = await browser.start(given.npm, given.page);
const found = [];
let looked = 0;
try {
  for (const [width, height] of [[1024, 900], [320, 640]]) {
    // A fault at the last step, so that its drawing is looked at too.
    const tab = await session.open(width, height, "#p=reckoner&e=" + encodeURIComponent("(2+3)*4/(5-5)"));
    for (const [view, show] of Object.entries(views)) {
      await show(tab);
      found.push(...await violations(tab, `${view} at ${width} px`));
      looked += 1;
    }
    await tab.close();
  }
} finally {
  await session.stop();
}
if (found.length > 0) {
  common.fail(`${found.length} violations:\n${found.join("\n")}`);
}
console.log(`no violation of levels A and AA in ${looked} views`);
