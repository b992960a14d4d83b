// Prints the browser's time for render/heavy_720x1280 in milliseconds: node bench.js SITE [OPTION...]
// (the benchmark's own options; with repetitions, the median row)
"use strict";
const { serve, launch, tracedPage } = require("./browser");

(async () => {
  const site = process.argv[2];
  const server = await serve(site);
  const browser = await launch();
  try {
    const page = await tracedPage(browser);
    const options = process.argv.slice(3).map(encodeURIComponent).join("&");
    await page.goto(server.url + "bench.html" + (options ? "?" + options : ""));
    await page.waitForLine("bench-exit 0", 240000);
    const rows = page.lines.filter((l) => /^render\/heavy_720x1280(\/\S*)?\s/.test(l));
    const row = rows.find((l) => /^\S*_median\s/.test(l)) || rows[0];
    if (!row) throw new Error("the benchmark printed no heavy frame:\n" + page.lines.join("\n"));
    const m = /^\S+\s+([\d.]+)\s+ms/.exec(row);
    console.log(m[1]);
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => {
  console.error("bench: " + e.message);
  process.exit(1);
});
