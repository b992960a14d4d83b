// What the browser checks share: the page served on 127.0.0.1 and Debian's chromium driven
// headless, with every console line kept and every page error counted.
"use strict";
const { spawn } = require("child_process");
const path = require("path");
const puppeteer = require("puppeteer-core");

const serveScript = path.join(__dirname, "..", "..", "host", "web", "serve.py");

// Serves FOLDER on a free port of 127.0.0.1; resolves to { url, stop }.
function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [serveScript, folder, "0"], { stdio: ["ignore", "pipe", "inherit"] });
    let text = "";
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error("the server stopped (" + code + ")")));
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
  });
}

async function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // No autoplay switch: sound must start from a touch, as on a phone.
    args: ["--no-sandbox", "--disable-dev-shm-usage"],
  });
}

// A page whose console lines are gathered; waitFor(line) resolves once that line was printed.
async function tracedPage(browser, viewport) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  const lines = [], errors = [], waiters = [];
  page.on("console", (m) => {
    const line = m.text();
    lines.push(line);
    if (m.type() === "error") errors.push(line);
    for (const w of waiters.slice()) if (w.line === line) w.done();
  });
  page.on("pageerror", (e) => errors.push(String(e)));
  page.waitForLine = (line, ms) =>
    new Promise((resolve, reject) => {
      if (lines.includes(line)) return resolve();
      const w = { line };
      const timer = setTimeout(() => reject(new Error(`no "${line}" within ${ms} ms; errors: ${errors.join(" | ")}`)), ms);
      w.done = () => {
        clearTimeout(timer);
        waiters.splice(waiters.indexOf(w), 1);
        resolve();
      };
      waiters.push(w);
    });
  page.lines = lines;
  page.errors = errors;
  return page;
}

module.exports = { serve, launch, tracedPage };
