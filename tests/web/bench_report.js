// Compares benchmark results of the browser with the native build's, row by row, and screen by
// screen where the row times each screen ("ms:NAME" counters):
//   node bench_report.js ROW LIMIT NATIVE.json BROWSER.json [ROW LIMIT NATIVE.json BROWSER.json]...
// ROW: the start of the row's name (with repetitions, the median row is taken); LIMIT: how many
// times native each time may take in the browser (0: shown, not held); NATIVE.json and
// BROWSER.json may each be several files joined by commas (runs taken in turn with the other
// side's, so both see the same machine load): each time is then the median over them. Exits 1 when
// a screen, or a row without screens, is over its limit or missing in the browser.
"use strict";
const fs = require("fs");

const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };

function row(file, name) {
  const rows = JSON.parse(fs.readFileSync(file, "utf8")).benchmarks.filter((b) => b.name.startsWith(name));
  const found = rows.find((b) => b.aggregate_name === "median") || rows[0];
  if (!found) throw new Error(`${file} has no ${name} row`);
  return found;
}

// The times of a row: each screen's, or the row's own.
function times(r) {
  const screens = Object.keys(r).filter((k) => k.startsWith("ms:"));
  if (screens.length) return new Map(screens.map((k) => [k.slice(3), r[k]]));
  return new Map([["(the frame)", r.real_time * toMs[r.time_unit || "ns"]]]);
}

function median(values) {
  const v = values.slice().sort((a, b) => a - b), m = v.length >> 1;
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Each time's median over the files of a comma-separated list (a time missing from one run is
// left out of that run only).
function medianTimes(files, name) {
  const runs = files.split(",").map((f) => times(row(f, name)));
  const keys = [...new Set(runs.flatMap((r) => [...r.keys()]))];
  return new Map(keys.map((k) => [k, median(runs.filter((r) => r.has(k)).map((r) => r.get(k)))]));
}

function compare(name, limit, nativeFiles, browserFiles) {
  const native = medianTimes(nativeFiles, name), browser = medianTimes(browserFiles, name);
  const failures = [];
  console.log(`${name}  browser / native${limit > 0 ? ` (each within ${limit})` : ""}`);
  console.log(`  ${"screen".padEnd(26)} ${"native ms".padStart(10)} ${"browser ms".padStart(10)} ${"ratio".padStart(6)}`);
  let sumN = 0, sumB = 0, worst = 0;
  for (const [screen, n] of native) {
    const b = browser.get(screen);
    const ratio = b === undefined ? NaN : b / n;
    const over = b === undefined || (limit > 0 && !(ratio <= limit));
    if (over) failures.push(`${name} ${screen}: ${b === undefined ? "not drawn in the browser" : ratio.toFixed(2)}`);
    if (b !== undefined) (sumN += n), (sumB += b), (worst = Math.max(worst, ratio));
    const shown = b === undefined ? "-" : b.toFixed(2);
    console.log(`  ${screen.padEnd(26)} ${n.toFixed(2).padStart(10)} ${shown.padStart(10)} ${ratio.toFixed(2).padStart(6)}${over ? "  OVER" : ""}`);
  }
  if (native.size > 1)
    console.log(`  ${"all screens".padEnd(26)} ${sumN.toFixed(2).padStart(10)} ${sumB.toFixed(2).padStart(10)} ${(sumB / sumN).toFixed(2).padStart(6)}  (largest ratio ${worst.toFixed(2)})`);
  return failures;
}

const args = process.argv.slice(2);
if (!args.length || args.length % 4) {
  console.error("usage: node bench_report.js ROW LIMIT NATIVE.json BROWSER.json [...]");
  process.exit(2);
}
let failures = [];
for (let i = 0; i < args.length; i += 4) failures = failures.concat(compare(args[i], Number(args[i + 1]), args[i + 2], args[i + 3]));
if (failures.length) {
  console.log("over the limit:\n  " + failures.join("\n  "));
  process.exit(1);
}
