// Debian's chromium, headless, driven by puppeteer-core from the build
// folder's npm packages: the page opened from file://, and every request
// it makes other than the file itself (and data: or blob: URLs) refused
// and kept, so that a test can fail on any request that would leave.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

function chromiumPath() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // Not this name: the next one.
    }
  }
  throw new Error("chromium is not on PATH (bash tools/install-missing web-test installs it; or set CHROMIUM)");
}

export function npmModule(npmDir, name) {
  const from = path.join(npmDir, "node_modules", name);
  if (!fs.existsSync(from)) {
    throw new Error(`${from} is missing: bash tools/install-missing web-test installs it`);
  }
  return createRequire(path.resolve(npmDir, "package.json"))(name);
}

// Starts the browser; `open(width, height, fragment)` gives a new tab
// with the page loaded and its engine ready, and `leaks` lists the
// requests refused so far.
export async function start(npmDir, pagePath) {
  const puppeteer = npmModule(npmDir, "puppeteer-core");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "page-test-profile-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`];
  // The sandbox cannot start as root; anyone else keeps it.
  if (process.getuid?.() === 0) {
    args.push("--no-sandbox");
  }
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
  const fileUrl = pathToFileURL(path.resolve(pagePath)).href;
  const leaks = [];
  async function open(width = 1024, height = 900, fragment = "") {
    const tab = await browser.newPage();
    await tab.setViewport({ width, height });
    await tab.setRequestInterception(true);
    tab.on("request", (request) => {
      const url = request.url();
      if (url.split("#")[0] === fileUrl || /^(data|blob):/.test(url)) {
        request.continue();
      } else {
        leaks.push(url);
        request.abort();
      }
    });
    const problems = [];
    tab.on("pageerror", (error) => problems.push(error.message));
    await tab.goto(fileUrl + fragment, { waitUntil: "load" });
    await tab.waitForFunction(() => performance.getEntriesByName("first-step").length > 0, { timeout: 20000 });
    tab.problems = problems;
    return tab;
  }
  async function stop() {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return { open, stop, leaks, fileUrl };
}
