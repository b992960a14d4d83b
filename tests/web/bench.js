// Runs one benchmark program in the browser and prints its results (the benchmark library's JSON
// document) on one line: node bench.js SITE PAGE [OPTION...]
// PAGE: bench.html with the program's name after "#" (see bench.html); OPTION: the benchmark's own
// options. bench_report.js compares the document with the native run's.
"use strict";
const { serve, launch, tracedPage } = require("./browser");

const resultsFile = "/bench.json"; // bench.html prints this file when the program exits

(async () => {
  const [site, pageName, ...args] = process.argv.slice(2);
  const server = await serve(site);
  const browser = await launch();
  try {
    const page = await tracedPage(browser);
    args.push("--benchmark_out=" + resultsFile, "--benchmark_out_format=json");
    const options = args.map(encodeURIComponent).join("&");
    const [file, hash] = pageName.split("#");
    await page.goto(server.url + file + "?" + options + (hash ? "#" + hash : ""));
    await page.waitForLine("bench-exit 0", 900000);
    const results = page.lines.find((l) => l.startsWith("bench-json "));
    if (!results) throw new Error("the benchmark wrote no results:\n" + page.lines.join("\n"));
    console.log(results.slice("bench-json ".length));
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => {
  console.error("bench: " + e.message);
  process.exit(1);
});
