// The web page in headless chromium on real devices' screens, every gesture a touch or a key:
//   1. on a phone it draws at the phone's own pixels, on several threads (the page is isolated);
//      the sound starts with the first touch (no warning before it); the privacy button opens the
//      privacy page in a new tab (behind the grown-ups' question, answered right), and a finger on
//      Play reaches the dish chooser, with no page error;
//   2. another tab in front sends the game to the background and back; Escape is the back key; a
//      reload keeps the store, and after the first visit the page plays with the network off;
//   3. on a 10 Mbit/s link with 60 ms latency the progress shows at once and the first screen is
//      drawn within 4 s; a browser without WebAssembly's vector instructions plays the plain
//      build; a still screen costs the page almost nothing; a turned tablet is laid out again at
//      its own pixels; the server answers bad addresses and sends what it should;
//   4. stepped on the 60-per-second clock, the juice's first cut played with touch drags, and a
//      pinch and a turn with two fingers, draw the frames the headless host draws for the same
//      steps; held arrow keys tilt the bowl until the ice pours;
//   5. the album's save and share hand the picture out as downloads.
// Usage: node e2e.js SITE ZORVIK   (SITE: the built page; ZORVIK: the native executable)
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { serve, launch, tracedPage } = require("./browser");

const [site, zorvik] = process.argv.slice(2);
// The stepped checks draw the headless host's phone frame; the others run at real devices' screens.
const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const bigPhone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const tablet = { width: 1024, height: 1366, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function check(ok, message) {
  if (!ok) throw new Error(message);
}

// Window points of frame pixels; a pixel outside the frame fails, as no finger can touch it.
async function windowPoints(page, pixels) {
  const out = await page.evaluate((pixels) => {
    const c = document.getElementById("screen"), r = c.getBoundingClientRect();
    return pixels.map((f) =>
      f[0] >= 0 && f[1] >= 0 && f[0] < c.width && f[1] < c.height
        ? [r.left + (f[0] * r.width) / c.width, r.top + (f[1] * r.height) / c.height]
        : null);
  }, pixels);
  out.forEach((p, i) => check(p, `pixel ${pixels[i].map(Math.round).join(" ")} is outside the frame: no finger can touch it`));
  return out;
}

// A touch at a frame pixel, through the browser's own touch input.
async function tapFrame(page, x, y) {
  const [p] = await windowPoints(page, [[x, y]]);
  await page.touchscreen.tap(p[0], p[1]);
}

// The frame as drawn now: { width, height, data } (RGBA rows, top first).
async function frameNow(page) {
  const f = await page.evaluate(() => {
    const p = Module._zorvik_frame_rgba(), w = Module._zorvik_frame_width(), h = Module._zorvik_frame_height();
    let s = "";
    const bytes = Zorvik.heapU8().subarray(p, p + w * h * 4);
    for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    return { width: w, height: h, data: btoa(s) };
  });
  return { width: f.width, height: f.height, data: Buffer.from(f.data, "base64") };
}

async function framePointOf(page, node) {
  return page.evaluate((node) => {
    const at = Module.ccall("zorvik_point", "number", ["string", "number", "number"], [node, 0, 0]);
    return at ? [Zorvik.heapF32()[at >> 2], Zorvik.heapF32()[(at >> 2) + 1]] : null;
  }, node);
}

// The grown-ups' question: the answer button showing the product the question asks for.
async function gateAnswer(page) {
  const text = (name) => page.evaluate((name) => UTF8ToString(Module.ccall("zorvik_text", "number", ["string"], [name])), name);
  const m = /(\d+)\D+(\d+)/.exec(await text("pop_Text"));
  check(m, "no question on the grown-ups' gate");
  for (let i = 0; i < 4; i++) if (Number(await text("gate_answer_" + i)) === m[1] * m[2]) return "gate_answer_" + i;
  throw new Error("no answer on the gate is " + m[1] * m[2]);
}

// The privacy button opens the privacy page, shipped with the game, in a tab of its own.
async function privacyInNewTab(browser, page) {
  let button = null;
  for (let i = 0; i < 100 && !button; i++) {
    await new Promise((r) => setTimeout(r, 100));
    button = await framePointOf(page, "btn_privacy");
  }
  check(button, "no privacy button on the home screen");
  const opened = new Promise((resolve) => browser.once("targetcreated", resolve));
  for (let tries = 0; ; tries++) {
    await tapFrame(page, button[0], button[1]);
    // Behind the grown-ups' question, answered right.
    let answer = null;
    for (let i = 0; i < 30 && !answer; i++) {
      await new Promise((r) => setTimeout(r, 100));
      answer = await framePointOf(page, "gate_answer_0");
    }
    if (answer) {
      await new Promise((r) => setTimeout(r, 1000)); // the card has come in
      const right = await framePointOf(page, await gateAnswer(page));
      await tapFrame(page, right[0], right[1]);
    }
    const target = await Promise.race([opened, new Promise((r) => setTimeout(r, 3000))]);
    if (target) {
      const tab = await target.page();
      await tab.waitForFunction(() => document.readyState === "complete" && document.body.innerText.length > 0,
        { timeout: 10000 });
      const text = await tab.evaluate(() => document.body.innerText);
      check(/privacy/i.test(text), "the new tab is not the privacy page");
      await tab.close();
      return;
    }
    check(tries < 10, "the privacy button opened no tab");
  }
}

// What the game has stored, as written to its data folder now; null when it has written nothing.
function storeText(page) {
  return page.evaluate(() => {
    Module._zorvik_save();
    try {
      return new TextDecoder().decode(FS.readFile("/data/storage.json"));
    } catch (e) {
      return null;
    }
  });
}

// The music switch off and on again: the game stores only values that change, so this gives the
// store something for the reload to keep, and leaves the music playing.
async function musicOffAndOn(page) {
  for (const turn of ["off", "on"]) {
    const before = await storeText(page);
    for (let tries = 0; ; tries++) {
      const at = await framePointOf(page, "btn_music");
      if (at) await tapFrame(page, at[0], at[1]);
      await new Promise((r) => setTimeout(r, 300));
      const now = await storeText(page);
      if (now && now !== before) break;
      check(tries < 20, `the music switch did not turn the music ${turn}`);
    }
  }
}

// Play takes touches once its entrance has played; until then a touch is ignored, so the finger
// tries again (the page's clock is the browser's, not the test's).
async function playToChooser(page) {
  for (let tries = 0; ; tries++) {
    const play = await framePointOf(page, "btn_play");
    if (play) await tapFrame(page, play[0], play[1]);
    try {
      await page.waitForLine("screen ChooseLayer", 3000);
      return;
    } catch (e) {
      check(tries < 20, "a touch on Play did not reach the dish chooser");
    }
  }
}

async function homeToChooser(browser, url) {
  const page = await tracedPage(browser, bigPhone);
  await page.goto(url);
  await page.waitForLine("screen HomeLayer", 60000);
  // The phone's own pixels, drawn by the game at that size.
  const size = await page.evaluate(() => [document.getElementById("screen").width, document.getElementById("screen").height,
    Module._zorvik_frame_width(), Module._zorvik_frame_height()]);
  check(size.join() === "1082,2402,1082,2402", "the frame on a 412 x 915 phone at 2.625 is " + size.join(" "));
  // Our server isolates the page, so the game draws on the machine's cores.
  const isolated = await page.evaluate(() => [window.crossOriginIsolated, Zorvik.threads]);
  check(isolated.join() === "true,true", "isolated, threads: " + isolated.join(" "));
  // No sound before a touch, and so no warning from the browser about it.
  check(!(await page.evaluate(() => Zorvik.audio.hasContext())), "the sound started before any touch");
  await privacyInNewTab(browser, page);
  check(await page.evaluate(() => Zorvik.audio.hasContext()), "the first touch did not start the sound");
  const refused = page.lines.filter((l) => /AudioContext was not allowed/.test(l));
  check(refused.length === 0, "the browser refused the sound: " + refused[0]);
  await musicOffAndOn(page);
  // Play appears once the title has come in.
  let play = null;
  for (let i = 0; i < 100 && !play; i++) {
    await new Promise((r) => setTimeout(r, 100));
    play = await framePointOf(page, "btn_play");
  }
  check(play, "no Play button on the home screen");
  await playToChooser(page);
  check(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
  // The sounds the game played so far were decoded by the browser.
  const sound = await page.evaluate(() => Zorvik.audio.stats);
  check(sound.decoded > 0 && sound.failed === 0, `sounds decoded ${sound.decoded}, failed ${sound.failed}`);
  return page;
}

// Escape is the back key: on the chooser it asks whether to start over, and a second Escape
// answers "no" and leaves the question.
async function escapeIsBack(page) {
  const question = (shown, ms) =>
    page
      .waitForFunction(
        (shown) => !!Module.ccall("zorvik_point", "number", ["string", "number", "number"], ["btn_yes", 0, 0]) === shown,
        { timeout: ms },
        shown,
      )
      .then(() => true, () => false);
  const from = page.lines.length;
  // The chooser takes keys once its entrance has played (it was held while the tab was behind).
  for (let tries = 0; ; tries++) {
    await page.keyboard.press("Escape");
    if (await question(true, 1000)) break;
    check(tries < 20, "Escape did not ask whether to start over");
  }
  // The question, too, takes keys once it has opened.
  for (let tries = 0; ; tries++) {
    await page.keyboard.press("Escape");
    if (await question(false, 1000)) break;
    check(tries < 20, "a second Escape left the question up");
  }
  check(!page.lines.slice(from).includes("screen HomeLayer"), "answering no to the question left the dish chooser");
  check(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
}

async function storeAndOffline(page) {
  const readStore = () => storeText(page);
  const before = await readStore();
  check(before && before.length > 2, "the game wrote no store");
  await page.evaluate(() => new Promise((done) => FS.syncfs(false, done)));
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  page.lines.length = 0;
  await page.reload();
  await page.waitForLine("screen HomeLayer", 60000);
  const after = await readStore();
  check(after === before, `the reload lost the store: ${before} -> ${after}`);
  // The network off: the page and the game come from the offline copy, every file of it. (The
  // page's own network is switched off; its drawing workers keep theirs, which they never use.)
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  const offline = (on) => cdp.send("Network.emulateNetworkConditions", { offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await offline(true);
  const fromNetwork = [];
  const seen = (r) => !r.fromServiceWorker() && r.url().startsWith(page.url().split("?")[0].replace(/[^/]*$/, "")) && fromNetwork.push(r.url());
  page.on("response", seen);
  page.lines.length = 0;
  await page.reload();
  await page.waitForLine("screen HomeLayer", 60000);
  page.off("response", seen);
  check(fromNetwork.length === 0, "offline, these came from the network: " + fromNetwork.join(" "));
  check(page.errors.length === 0, "page errors offline: " + page.errors.join(" | "));
  await offline(false);
  await cdp.detach();
}

// Another tab in front: the game goes to the background (its music pauses) and comes back.
async function backgroundAndBack(browser, page) {
  const music = (on) =>
    page.waitForFunction((on) => Zorvik.audio.musicPlaying() === on, { timeout: 15000 }, on).catch(() => {
      throw new Error(on ? "the music did not come back" : "the music played on in the background");
    });
  await music(true);
  const other = await browser.newPage();
  await other.bringToFront();
  await music(false);
  await other.close();
  await page.bringToFront();
  await music(true);
  check(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
}

// The headless runner's steps, done in the page: frames of the virtual clock, and gestures whose
// fingers move a little every frame (touch down, a frame, a move each frame, touch up, a frame).
// Fingers are frame pixels; every finger of a gesture goes down, moves and lifts together.
function stepper(page) {
  const frames = (s) => Math.max(1, Math.round(s * 60));
  const step = (n) => page.evaluate((n) => Module._zorvik_step(n), n);
  const point = (node, x, y) =>
    page.evaluate((node, x, y) => {
      const at = Module.ccall("zorvik_point", "number", ["string", "number", "number"], [node, x, y]);
      return at ? [Zorvik.heapF32()[at >> 2], Zorvik.heapF32()[(at >> 2) + 1]] : null;
    }, node, x, y);
  const nodePoint = async (node) => {
    const p = await point(node, 0, 0);
    check(p, `no visible node named '${node}'`);
    return p;
  };
  const touch = async (type, fingers) => {
    const css = await windowPoints(page, fingers);
    const touchPoints = type === "touchEnd" ? [] : css.map((c, i) => ({ x: c[0], y: c[1], id: i + 1 }));
    await page.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  };
  const gesture = async (at, seconds) => {
    await touch("touchStart", at(0));
    await step(1);
    const n = seconds > 0 ? frames(seconds) : 0;
    let now = at(0);
    for (let i = 1; i <= n; i++) {
      now = at(i / n);
      await touch("touchMove", now);
      await step(1);
    }
    await touch("touchEnd", now);
    await step(1);
  };
  const lerp = (a, b, t) => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];
  // The two fingers of a pinch or turn: 60 design points either side of the node's centre.
  const halfSpan = async () => {
    const [o, h] = [await point("", 0, 0), await point("", 60, 0)];
    return [h[0] - o[0], h[1] - o[1]];
  };
  return {
    step,
    point,
    wait: (s) => step(frames(s)),
    "until-screen": async (name, s) => {
      for (let i = frames(s); ; i--) {
        const screen = await page.evaluate(() => UTF8ToString(Module._zorvik_screen()));
        if (screen === name) return;
        check(i > 0, `screen ${name} did not come up (the screen is ${screen || "none"})`);
        await step(1);
      }
    },
    tap: async (node) => {
      const p = await nodePoint(node);
      await gesture(() => [p], 0);
    },
    "tap-at": async (x, y) => {
      const p = await point("", x, y);
      await gesture(() => [p], 0);
    },
    "drag-to": async (node, target, s) => {
      const [from, to] = [await nodePoint(node), await nodePoint(target)];
      await gesture((t) => [lerp(from, to, t)], s);
    },
    drag: async (node, x, y, s) => {
      const [from, to] = [await nodePoint(node), await point("", x, y)];
      await gesture((t) => [lerp(from, to, t)], s);
    },
    pinch: async (node, factor, s) => {
      const [p, h] = [await nodePoint(node), await halfSpan()];
      const at = (t) => {
        const k = 1 + (factor - 1) * t;
        return [[p[0] - h[0] * k, p[1] - h[1] * k], [p[0] + h[0] * k, p[1] + h[1] * k]];
      };
      await gesture(at, s);
    },
    turn: async (node, degrees, s) => {
      // Clockwise on the screen (frame y points down).
      const [p, h] = [await nodePoint(node), await halfSpan()];
      const at = (t) => {
        const a = (degrees * Math.PI * t) / 180, c = Math.cos(a), n = Math.sin(a);
        const r = [h[0] * c - h[1] * n, h[0] * n + h[1] * c];
        return [[p[0] - r[0], p[1] - r[1]], [p[0] + r[0], p[1] + r[1]]];
      };
      await gesture(at, s);
    },
  };
}

// RGBA pixels of an 8-bit RGBA PNG (what the engine writes).
function readPng(file) {
  const buf = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString("ascii", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0), height = data.readUInt32BE(4);
      check(data[8] === 8 && data[9] === 6 && data[12] === 0, "not an 8-bit RGBA picture: " + file);
    }
    if (type === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width * 4;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= 4 ? out[y * stride + x - 4] : 0, b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= 4 && y > 0 ? out[(y - 1) * stride + x - 4] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, data: out };
}

// Scripts played both headless and in the stepped page; each must draw the same frame. The
// sound must have been played by the page (the gesture worked there).
const sameFrames = [
  {
    name: "the juice's first cut with touch drags",
    options: ["--seed", "1", "--screen", "JuiceCutFruitLayer"],
    sound: "sound/general/draw_success.mp3",
    steps: `until-screen JuiceCutFruitLayer 10
wait 3.2
drag knife 430 560 0.4
wait 0.3
drag knife 320 420 0.6
wait 0.4`,
  },
  {
    name: "the sandwich's cheese pinched and turned with two fingers",
    options: ["--seed", "5", "--screen", "SandwichDecorationLayer"],
    sound: "sound/choose.mp3",
    steps: `until-screen SandwichDecorationLayer 5
wait 3.8
tap cheese
wait 1.2
tap-at 218 96
wait 1.0
pinch cheesedec 1.6 0.5
wait 0.3
turn cheesedec 50 0.5
wait 0.5`,
  },
];

function headlessFrame(options, steps) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zorvik-web-"));
  fs.writeFileSync(path.join(dir, "steps.script"), steps + "\nshot frame\n");
  execFileSync(zorvik, ["--headless", "--device", "phone", ...options, "--script", path.join(dir, "steps.script"),
    "--shots", dir], { stdio: ["ignore", "ignore", "inherit"] });
  const png = readPng(path.join(dir, "frame.png"));
  fs.rmSync(dir, { recursive: true, force: true });
  return png;
}

async function matchesHeadless(browser, url, c) {
  const page = await tracedPage(browser, phone);
  page.cdp = await page.createCDPSession();
  const [, seed, , screen] = c.options;
  await page.goto(`${url}?device=phone&seed=${seed}&step&screen=${screen}`);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun, { timeout: 60000 });
  const s = stepper(page);
  for (const line of c.steps.split("\n")) {
    const [kind, ...args] = line.trim().split(/\s+/);
    await s[kind](...args.map((a) => (/^-?[\d.]+$/.test(a) ? Number(a) : a)));
  }
  check(page.lines.includes("sound " + c.sound), `no "${c.sound}" in the page: the gesture did not work there`);
  const a = (await frameNow(page)).data, ref = headlessFrame(c.options, c.steps);
  check(a.length === ref.data.length, "the page's frame is not 720 x 1280");
  // The same renderer draws both; the browser's maths library rounds a few sines and angles
  // differently from the desktop's, which moves a pinched and turned picture's edge, or a filling
  // placed at a random angle, by a pixel or two. So a pixel counts as different only when no pixel
  // within two of it in the headless frame has its colour (within 8/255): what a gesture moved
  // wrongly still shows, an edge a pixel or two off does not.
  const w = 720, h = a.length / 4 / w, near = (i, j) => {
    for (let k = 0; k < 4; k++) if (Math.abs(a[i + k] - ref.data[j + k]) > 8) return false;
    return true;
  };
  let off = 0;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 4;
      let same = near(i, i);
      for (let dy = -2; dy <= 2 && !same; dy++)
        for (let dx = -2; dx <= 2 && !same; dx++) {
          const yy = y + dy, xx = x + dx;
          if (yy >= 0 && yy < h && xx >= 0 && xx < w) same = near(i, (yy * w + xx) * 4);
        }
      if (!same) off++;
    }
  }
  const fraction = off / (w * h);
  console.log(`     frame: ${(fraction * 100).toFixed(3)}% of the pixels differ from every pixel near them`);
  check(fraction < 0.01, `the page's frame differs from the headless one on ${(fraction * 100).toFixed(2)}% of the pixels`);
  check(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
  await page.close();
}

// A first visit over a parent's slow link, in a browser profile of its own (nothing cached): the
// page's own progress is painted at once, the first screen is drawn within 4 s while the rest of
// the files stream in behind it, and the game goes on to the home screen once they are in.
async function slowLink(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await tracedPage(context, bigPhone);
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
      { offline: false, latency: 60, downloadThroughput: 10e6 / 8, uploadThroughput: 2e6 / 8 });
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await page.waitForFunction(() => Zorvik.firstFrameAt > 0, { timeout: 30000, polling: 100 });
    const t = await page.evaluate(() => {
      const paint = performance.getEntriesByName("first-contentful-paint")[0];
      return { paint: paint ? paint.startTime : -1, first: Zorvik.firstFrameAt };
    });
    console.log(`     slow link: progress painted at ${t.paint.toFixed(0)} ms, first screen at ${t.first.toFixed(0)} ms`);
    check(t.paint >= 0 && t.paint <= 500, `the page painted its progress at ${t.paint} ms (limit 500)`);
    check(t.first <= 4000, `the first screen was drawn at ${t.first.toFixed(0)} ms (limit 4000)`);
    await page.waitForLine("screen HomeLayer", 60000);
    check(page.lines.includes("log the rest of the game's files arrived"), "the home screen came before the rest of the files");
    check(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
  } finally {
    await context.close();
  }
}

// A browser whose WebAssembly has no vector instructions gets the plain build, and it plays.
async function withoutSimd(browser, url) {
  const page = await tracedPage(browser, bigPhone);
  await page.evaluateOnNewDocument(() => {
    const validate = WebAssembly.validate;
    // The page's feature check is the only module validated: it says no, as such a browser would.
    WebAssembly.validate = (bytes) => (new Uint8Array(bytes.buffer || bytes).includes(0xfd) ? false : validate(bytes));
  });
  const wasm = [];
  page.on("request", (r) => /\.wasm$/.test(r.url()) && wasm.push(r.url().split("/").pop()));
  await page.goto(url + "?fullscreen=off");
  await page.waitForLine("screen HomeLayer", 60000);
  check(wasm.join() === "zorvik-nosimd.wasm", "the page loaded " + wasm.join(", "));
  await playToChooser(page);
  check(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
  await page.close();
}

// The page's main-thread time as a share of one core: the least of a few windows of `ms`, so a
// moment when the shared machine is busy does not count as the page's.
async function coreShare(page, ms, windows = 3) {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const busy = async () => {
    const m = (await cdp.send("Performance.getMetrics")).metrics;
    return m.find((x) => x.name === "TaskDuration").value;
  };
  let least = Infinity;
  for (let i = 0; i < windows; i++) {
    const [b0, t0] = [await busy(), Date.now()];
    await sleep(ms);
    const [b1, t1] = [await busy(), Date.now()];
    least = Math.min(least, ((b1 - b0) * 1000) / (t1 - t0));
  }
  await cdp.detach();
  return least;
}

// A screen that shows nothing new copies nothing to the canvas and costs at most 3 % of a core.
// The dish chooser rests once its cards are in; a screen that waits for the child does not: its
// idle hint moves after 3 s.
async function stillScreen(browser, url) {
  const page = await tracedPage(browser, { width: 412, height: 892, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  await page.goto(url + "?screen=ChooseLayer&fullscreen=off");
  await page.waitForLine("screen ChooseLayer", 60000);
  await page.waitForFunction(() => {
    // Still once nothing has been presented for a second.
    const n = Zorvik.presented;
    if (window.lastPresented !== n) window.lastPresented = n, window.lastChange = performance.now();
    return performance.now() - window.lastChange > 1000;
  }, { timeout: 30000, polling: 100 });
  const before = await page.evaluate(() => Zorvik.presented);
  const share = await coreShare(page, 2000);
  const after = await page.evaluate(() => Zorvik.presented);
  console.log(`     still screen: ${(share * 100).toFixed(1)}% of a core, ${after - before} pictures presented`);
  check(after === before, `a still screen presented ${after - before} pictures`);
  check(share <= 0.03, `a still screen takes ${(share * 100).toFixed(1)}% of a core (limit 3%)`);
  await page.close();
}

// A tablet turned on its side: the game draws at the new window's own pixels, the canvas fills
// the window (no bars, no scaling), and the screen is laid out again with every pixel drawn.
async function turnedTablet(browser, url) {
  const page = await tracedPage(browser, tablet);
  await page.goto(url + "?fullscreen=off");
  await page.waitForLine("screen HomeLayer", 60000);
  await page.waitForFunction(() => !!Module.ccall("zorvik_point", "number", ["string", "number", "number"], ["btn_play", 0, 0]),
    { timeout: 20000 });
  for (const v of [{ ...tablet, width: 1366, height: 1024 }, tablet]) {
    await page.setViewport(v);
    const want = [v.width * v.deviceScaleFactor, v.height * v.deviceScaleFactor];
    await page.waitForFunction((w, h) => Module._zorvik_frame_width() === w && Module._zorvik_frame_height() === h &&
      Zorvik.presented > 0, { timeout: 20000 }, want[0], want[1]);
    await sleep(500);
    const box = await page.evaluate(() => {
      const c = document.getElementById("screen"), r = c.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height, c.width, c.height];
    });
    check(box.join() === [0, 0, v.width, v.height, ...want].join(), `${v.width} x ${v.height}: the canvas is ${box.join(" ")}`);
    const f = await frameNow(page);
    // Every edge of the frame drawn (nothing left black), and Play whole inside it.
    for (const [x, y] of [[0, 0], [f.width - 1, 0], [0, f.height - 1], [f.width - 1, f.height - 1], [f.width >> 1, 0], [0, f.height >> 1]]) {
      const i = (y * f.width + x) * 4;
      check(f.data[i] + f.data[i + 1] + f.data[i + 2] > 0, `${v.width} x ${v.height}: the frame is black at ${x} ${y}`);
    }
    const play = await framePointOf(page, "btn_play");
    check(play && play[0] > 0 && play[1] > 0 && play[0] < f.width && play[1] < f.height, `${v.width} x ${v.height}: Play is at ${play}`);
  }
  check(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
  await page.close();
}

// The server: a NUL in the address is a plain 404 on a connection that stays usable; every answer
// says nosniff and isolates the page; the compressed copy goes to a browser that takes it.
async function serverAnswers(url) {
  const http = require("http");
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const get = (p, headers = {}) =>
    new Promise((resolve, reject) => {
      http.get(url + p, { agent, headers }, (res) => {
        res.resume();
        res.on("end", () => resolve(res));
      }).on("error", reject);
    });
  const bad = await get("index.html%00.png");
  check(bad.statusCode === 404, "a NUL in the address gave " + bad.statusCode);
  const page = await get("");
  check(page.statusCode === 200, "the page after a bad address gave " + page.statusCode);
  check(page.headers["x-content-type-options"] === "nosniff", "no nosniff");
  check(page.headers["cross-origin-opener-policy"] === "same-origin" && page.headers["cross-origin-embedder-policy"] === "require-corp",
    "the page is not cross-origin isolated");
  const wasm = await get("zorvik.wasm", { "Accept-Encoding": "gzip, br" });
  check(wasm.headers["content-encoding"] === "gzip" && wasm.headers["content-type"] === "application/wasm",
    `the game went out as ${wasm.headers["content-type"]} ${wasm.headers["content-encoding"] || "uncompressed"}`);
  check(Number(wasm.headers["content-length"]) < 0.5 * fs.statSync(path.join(site, "zorvik.wasm")).size, "the compressed game is not smaller");
  const plain = await get("zorvik.wasm");
  check(!plain.headers["content-encoding"], "the game went compressed to a client that did not ask");
  check((await get("../../etc/passwd")).statusCode === 404, "a path out of the folder was served");
  agent.destroy();
}

// The arrow keys tilt the device as on the desktop: held, they tip the bowl over the jug until the
// ice pours in.
async function arrowKeysPour(browser, url) {
  const page = await tracedPage(browser, phone);
  page.cdp = await page.createCDPSession();
  await page.goto(`${url}?device=phone&seed=5&step&screen=JuiceBlenderLayer`);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun, { timeout: 60000 });
  const s = stepper(page);
  await s["until-screen"]("JuiceBlenderLayer", 10);
  await s.wait(2.5);
  await s["drag-to"]("ice", "limit", 0.6);
  await s.wait(0.6);
  check(await s.point("ice", 0, 0), "no ice over the jug");
  await page.keyboard.down("ArrowLeft");
  await s.wait(1);
  await page.keyboard.up("ArrowLeft");
  await s.wait(4.5);
  check(!(await s.point("ice", 0, 0)), "the ice is still in its bowl: the arrow key did not tilt");
  check(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
  await page.close();
}

// The album's buttons: saving hands the picture out as a download (a JPEG of the eaten dish);
// sharing, past the grown-ups' question and with no share sheet in a headless browser,
// downloads the picture too.
async function albumDownloads(browser, url) {
  const page = await tracedPage(browser, phone);
  page.cdp = await page.createCDPSession();
  const downloads = [];
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "zorvik-web-downloads-"));
  await page.cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder, eventsEnabled: true });
  page.cdp.on("Browser.downloadWillBegin", (e) => downloads.push(e.suggestedFilename));
  try {
    await page.goto(url + "?device=phone&seed=1&step&screen=JuiceEatLayer");
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun, { timeout: 60000 });
    const s = stepper(page);
    await s["until-screen"]("JuiceEatLayer", 10);
    await s.wait(2.5);
    await s.tap("btn_camer");
    await s.wait(1);
    await s.tap("btn_ablum");
    await s.wait(1);
    await s.tap("btn_ok"); // the "saved" message
    await s.wait(1);
    await s.tap("btn_share");
    await s.wait(1);
    await s.tap(await gateAnswer(page)); // the grown-ups' question before a picture leaves
    await s.wait(0.5);
    for (let i = 0; i < 50 && downloads.length < 2; i++) await new Promise((r) => setTimeout(r, 100));
    check(downloads.length === 2, "downloads: " + JSON.stringify(downloads) + " trace: " + page.lines.slice(-12).join(" / "));
    check(/^\d+\.jpg$/.test(downloads[0]), "the album's picture is " + downloads[0]);
    check(/^\d+\.png$/.test(downloads[1]), "the shared picture is " + downloads[1]);
    const kept = await page.evaluate((name) => FS.readdir("/data/album/Zorvik").includes(name), downloads[0]);
    check(kept, "the album's picture is not in the saved data");
    check(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

(async () => {
  const server = await serve(site);
  const browser = await launch();
  let failed = 0;
  const run = async (name, f) => {
    try {
      await f();
      console.log("ok   " + name);
    } catch (e) {
      failed++;
      console.log("FAIL " + name + ": " + e.message);
    }
  };
  try {
    let page = null;
    await run("home to the dish chooser by touch", async () => (page = await homeToChooser(browser, server.url)));
    if (page) await run("another tab in front sends the game to the background", () => backgroundAndBack(browser, page));
    if (page) await run("Escape on the dish chooser is the back key", () => escapeIsBack(page));
    if (page) await run("the store survives a reload; offline after the first visit", () => storeAndOffline(page));
    await run("a slow link shows progress at once and the first screen within 4 s", () => slowLink(browser, server.url));
    await run("without WebAssembly's vector instructions the plain build plays", () => withoutSimd(browser, server.url));
    await run("a still screen presents nothing", () => stillScreen(browser, server.url));
    await run("a turned tablet is laid out again at its own pixels", () => turnedTablet(browser, server.url));
    await run("the server answers bad addresses and sends what it should", () => serverAnswers(server.url));
    for (const c of sameFrames) await run(c.name + " draws the headless frame", () => matchesHeadless(browser, server.url, c));
    await run("held arrow keys tilt the bowl until the ice pours", () => arrowKeysPour(browser, server.url));
    await run("the album saves and shares as downloads", () => albumDownloads(browser, server.url));
  } finally {
    await browser.close();
    server.stop();
  }
  process.exit(failed ? 1 : 0);
})();
