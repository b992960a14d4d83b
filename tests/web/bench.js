// Prints the browser's result row of one benchmark: node bench.js SITE PAGE ROW [OPTION...]
// PAGE: bench.html with the program's name after "#" (see bench.html); ROW: the start of the
// row's name; OPTION: the benchmark's own options. With repetitions, the median row.
"use strict";
const { serve, launch, tracedPage } = require("./browser");

(async () => {
  const [site, pageName, rowName, ...args] = process.argv.slice(2);
  const server = await serve(site);
  const browser = await launch();
  try {
    const page = await tracedPage(browser);
    const options = args.map(encodeURIComponent).join("&");
    const [file, hash] = pageName.split("#");
    await page.goto(server.url + file + (options ? "?" + options : "") + (hash ? "#" + hash : ""));
    await page.waitForLine("bench-exit 0", 600000);
    const rows = page.lines.filter((l) => l.startsWith(rowName));
    const row = rows.find((l) => /^\S*_median\s/.test(l)) || rows[0];
    if (!row) throw new Error("the benchmark printed no " + rowName + " row:\n" + page.lines.join("\n"));
    console.log(row);
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => {
  console.error("bench: " + e.message);
  process.exit(1);
});
