// The page's side of the web host: loading with progress, the canvas at the window's own pixels,
// fingers, mouse, keys, tilt, sound, the saved data in the browser's database, and the trace in
// the console. The compiled game (zorvik.js, or zorvik-nosimd.js for a browser without
// WebAssembly's vector instructions) is loaded by this file and calls the Zorvik.* functions below.
"use strict";

var Zorvik = (function () {
  var params = new URLSearchParams(location.search);
  var box = document.getElementById("game");
  var canvas = document.getElementById("screen");
  var ctx = canvas.getContext("2d", { alpha: false });
  var stepped = params.has("step");
  var image = null;
  // The game's functions may be called only once its main() has run; until then the page waits.
  var started = false;
  // Tablets draw at their own pixels, up to the largest tablet's 2048 x 2732 either way up; a
  // larger window draws that many pixels and the browser scales them.
  var kMaxFramePixels = 2048 * 2732;

  // ---- messages and progress ---------------------------------------------------------------
  var loading = document.getElementById("loading");
  function say(text) {
    var m = document.getElementById("message");
    m.textContent = text;
    m.hidden = false;
    if (loading) loading.hidden = true;
  }
  function progress(share, text) {
    if (!loading) return;
    var bar = document.getElementById("loading-bar");
    if (bar && share >= 0) bar.style.width = Math.round(Math.min(1, share) * 100) + "%";
    if (text) document.getElementById("loading-text").textContent = text;
  }

  // ---- the frame ---------------------------------------------------------------------------
  // A device profile from ?device= keeps a fixed frame (tests, screenshots); else the frame is the
  // window's safe area at the screen's pixel ratio.
  function deviceSize() {
    var named = { phone: [720, 1280], "tall-phone": [720, 1560], tablet: [768, 1024] };
    var d = params.get("device");
    if (d && named[d]) return named[d];
    var m = d && /^(\d+)x(\d+)$/.exec(d);
    return m ? [+m[1], +m[2]] : null;
  }
  var fixed = deviceSize();
  function windowFrame() {
    var dpr = window.devicePixelRatio || 1;
    var w = Math.max(1, box.clientWidth) * dpr, h = Math.max(1, box.clientHeight) * dpr;
    if (w * h > kMaxFramePixels) {
      var k = Math.sqrt(kMaxFramePixels / (w * h));
      w *= k, h *= k;
    }
    var clamp = function (v) { return Math.max(64, Math.min(8192, Math.round(v))); };
    return [clamp(w), clamp(h)];
  }
  var size = fixed || windowFrame();
  canvas.width = size[0];
  canvas.height = size[1];

  // A phone held sideways: a picture asks to turn it, and the game waits behind it.
  var turn = document.getElementById("turn");
  function phoneSideways() {
    var coarse = window.matchMedia && matchMedia("(pointer: coarse)").matches;
    var small = Math.min(screen.width, screen.height) < 600;
    return coarse && small && innerWidth > innerHeight;
  }
  var sideways = false;

  function layout() {
    if (fixed) {
      // Letterboxed into the window, the frame's shape kept.
      var s = Math.min(box.clientWidth / canvas.width, box.clientHeight / canvas.height);
      canvas.style.width = canvas.width * s + "px";
      canvas.style.height = canvas.height * s + "px";
    } else {
      canvas.style.width = "100%";
      canvas.style.height = "100%";
      var f = windowFrame();
      if (f[0] !== canvas.width || f[1] !== canvas.height) {
        canvas.width = f[0];
        canvas.height = f[1];
        image = null;
        if (started) Module._zorvik_resize(f[0], f[1]);
      }
    }
    var now = phoneSideways();
    if (turn) turn.hidden = !now;
    if (now !== sideways) {
      sideways = now;
      background();
    }
  }
  var layoutPending = false;
  function relayout() {
    if (layoutPending) return;
    layoutPending = true;
    requestAnimationFrame(function () {
      layoutPending = false;
      layout();
    });
  }
  addEventListener("resize", relayout);
  addEventListener("orientationchange", relayout);
  layout();

  // The game is in the background while the tab is hidden or a phone lies sideways.
  var wasBackground = false;
  function background() {
    var now = document.visibilityState === "hidden" || sideways;
    if (!started || now === wasBackground) return;
    wasBackground = now;
    Module._zorvik_set_background(now ? 1 : 0);
    audio.suspend(now);
  }

  // Only options that change how the game plays come from the address; files and folders do not.
  function gameArguments() {
    var args = ["--device", canvas.width + "x" + canvas.height];
    if (params.get("ads") === "demo") args.push("--ads", "demo");
    if (/^\d+$/.test(params.get("seed") || "")) args.push("--seed", params.get("seed"));
    if (params.has("dev")) args.push("--dev");
    if (/^[A-Za-z0-9_]+$/.test(params.get("screen") || "")) args.push("--screen", params.get("screen"));
    if (stepped) args.push("--step");
    return args;
  }

  function framePoint(clientX, clientY) {
    var r = canvas.getBoundingClientRect();
    return [((clientX - r.left) * canvas.width) / r.width, ((clientY - r.top) * canvas.height) / r.height];
  }

  // ---- sound -------------------------------------------------------------------------------
  // The browser's sound context is made on the first touch or key: made earlier, the browser
  // refuses to start it and warns. Effects asked for before then are not played; the music is
  // kept and starts with the context.
  var audio = (function () {
    var context = null, buffers = {}, effects = {}, music = null;
    var musicGain = 1, effectsGain = 1, musicBus = null, effectsBus = null;
    var stats = { decoded: 0, failed: 0 }; // sound files decoded, and those the browser could not
    function make() {
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return null;
      context = new AC();
      musicBus = context.createGain();
      effectsBus = context.createGain();
      musicBus.gain.value = musicGain;
      effectsBus.gain.value = effectsGain;
      musicBus.connect(context.destination);
      effectsBus.connect(context.destination);
      return context;
    }
    function exists(path) {
      try {
        FS.stat(path);
        return true;
      } catch (e) {
        return false;
      }
    }
    function decoded(path) {
      if (!buffers[path]) {
        var bytes;
        try {
          bytes = FS.readFile(path);
        } catch (e) {
          return Promise.resolve(null);
        }
        var copy = bytes.slice().buffer;
        buffers[path] = new Promise(function (done) {
          context.decodeAudioData(copy, function (buffer) {
            stats.decoded++;
            done(buffer);
          }, function () {
            stats.failed++;
            console.log("log warning cannot decode " + path);
            done(null);
          });
        });
      }
      return buffers[path];
    }
    function start(path, loop, rate, pan, gain, bus, onSource) {
      decoded(path).then(function (buffer) {
        if (!buffer) return;
        var src = context.createBufferSource();
        src.buffer = buffer;
        src.loop = loop;
        src.playbackRate.value = rate;
        var g = context.createGain();
        g.gain.value = gain;
        var node = g;
        if (context.createStereoPanner) {
          var p = context.createStereoPanner();
          p.pan.value = Math.max(-1, Math.min(1, pan));
          g.connect(p);
          node = p;
        }
        src.connect(g);
        node.connect(bus);
        src.start();
        onSource(src);
      });
    }
    function playMusic() {
      var entry = music;
      if (!context || !entry || entry.src || entry.paused) return;
      // A piece still on its way (it streams in after the first screen) starts when it lands.
      if (!exists(entry.path)) return;
      entry.starting = true;
      start(entry.path, entry.loop, 1, 0, 1, musicBus, function (src) {
        if (music !== entry || entry.paused) return src.stop();
        entry.src = src;
      });
    }
    return {
      stats: stats,
      hasContext: function () {
        return !!context;
      },
      musicPlaying: function () {
        // As the game left it: paused and resumed by the game, not by the page's own suspending.
        return !!(music && music.src && !music.paused);
      },
      // A first touch or key: browsers start sound only after a gesture.
      unlock: function () {
        if (!context && !make()) return;
        if (context.state === "suspended") context.resume().catch(function () {});
        playMusic();
      },
      suspend: function (hidden) {
        if (!context) return;
        (hidden ? context.suspend() : context.resume()).catch(function () {});
      },
      // Files that arrived later (the music streamed in behind the first screen).
      filesArrived: function () {
        if (music && !music.starting) playMusic();
      },
      music: function (path, loop) {
        if (music && music.src) music.src.stop();
        music = { path: path, loop: loop, src: null, paused: false, starting: false };
        playMusic();
      },
      musicOp: function (op) {
        if (!music) return;
        if (op === 0) {
          if (music.src) music.src.stop();
          music = null;
        } else if (op === 1) {
          if (music.src) music.src.stop();
          music.src = null;
          music.paused = true;
          music.starting = false;
        } else if (op === 2 && music.paused) {
          this.music(music.path, music.loop);
        }
      },
      musicVolume: function (v) {
        musicGain = v;
        if (musicBus) musicBus.gain.value = v;
      },
      effect: function (id, path, loop, pitch, pan, gain) {
        if (!exists(path)) return false;
        if (!context) return true; // before the first touch: not heard
        var entry = (effects[id] = { src: null, stopped: false });
        start(path, loop, pitch > 0 ? pitch : 1, pan, gain, effectsBus, function (src) {
          if (entry.stopped) return src.stop();
          entry.src = src;
          src.onended = function () {
            if (effects[id] === entry) delete effects[id];
          };
        });
        return true;
      },
      effectOp: function (id, op) {
        var ids = id < 0 ? Object.keys(effects) : [id];
        ids.forEach(function (k) {
          var e = effects[k];
          if (!e) return;
          if (op === 0) {
            e.stopped = true;
            if (e.src) e.src.stop();
            delete effects[k];
          }
          // A paused effect is short: it is stopped rather than held.
          if (op === 1 && e.src) e.src.stop();
        });
      },
      effectsVolume: function (v) {
        effectsGain = v;
        if (effectsBus) effectsBus.gain.value = v;
      },
    };
  })();

  // ---- the first touch ---------------------------------------------------------------------
  // Fullscreen on a phone's first touch, unless a grown-up turned it off (?fullscreen=off, kept
  // in this browser; ?fullscreen=on turns it back on).
  var fullscreenKey = "zorvik.fullscreen";
  try {
    var asked = params.get("fullscreen");
    if (asked === "off" || asked === "on") localStorage.setItem(fullscreenKey, asked);
  } catch (e) {}
  function fullscreenWanted() {
    try {
      return localStorage.getItem(fullscreenKey) !== "off";
    } catch (e) {
      return true;
    }
  }
  // The screen stays awake while the child plays; the browser lets the lock go when the tab hides.
  var wakeLock = null;
  function keepAwake() {
    if (wakeLock || !navigator.wakeLock || document.visibilityState !== "visible") return;
    navigator.wakeLock.request("screen").then(function (lock) {
      wakeLock = lock;
      lock.addEventListener("release", function () {
        wakeLock = null;
      });
    }).catch(function () {});
  }
  var motionAsked = false;
  function firstGesture(byTouch) {
    audio.unlock();
    keepAwake();
    if (byTouch && !fixed && fullscreenWanted() && !document.fullscreenElement && document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen({ navigationUI: "hide" }).catch(function () {});
    if (motionAsked) return;
    motionAsked = true;
    // Some browsers hand out the motion sensor only when asked during a gesture.
    if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === "function") {
      DeviceMotionEvent.requestPermission()
        .then(function (answer) {
          if (answer === "granted") addEventListener("devicemotion", onMotion);
        })
        .catch(function () {});
    }
  }

  // ---- input -------------------------------------------------------------------------------
  // Pointer events: every finger is a pointer of its own; the mouse works as on the desktop.
  var fingers = {}; // pointer id -> small finger number
  function fingerOf(id, make) {
    if (id in fingers) return fingers[id];
    if (!make) return -1;
    var used = Object.values(fingers), n = 0;
    while (used.indexOf(n) >= 0) n++;
    return (fingers[id] = n);
  }
  var mouseDown = false;
  canvas.addEventListener("pointerdown", function (e) {
    e.preventDefault();
    firstGesture(e.pointerType !== "mouse");
    if (!started) return;
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (err) {}
    var p = framePoint(e.clientX, e.clientY);
    if (e.pointerType === "mouse") {
      if (e.button !== 0) return;
      mouseDown = true;
      Module._zorvik_mouse(0, p[0], p[1], e.ctrlKey ? 1 : 0);
      return;
    }
    Module._zorvik_touch(0, fingerOf(e.pointerId, true), p[0], p[1]);
  });
  canvas.addEventListener("pointermove", function (e) {
    if (!started) return;
    var p = framePoint(e.clientX, e.clientY);
    if (e.pointerType === "mouse") {
      if (mouseDown) Module._zorvik_mouse(1, p[0], p[1], 0);
      return;
    }
    var f = fingerOf(e.pointerId, false);
    if (f >= 0) Module._zorvik_touch(1, f, p[0], p[1]);
  });
  function pointerEnd(phase) {
    return function (e) {
      if (!started) return;
      var p = framePoint(e.clientX, e.clientY);
      if (e.pointerType === "mouse") {
        if (!mouseDown || (phase === 2 && e.button !== 0)) return;
        mouseDown = false;
        Module._zorvik_mouse(2, p[0], p[1], 0);
        return;
      }
      var f = fingerOf(e.pointerId, false);
      if (f < 0) return;
      Module._zorvik_touch(phase, f, p[0], p[1]);
      delete fingers[e.pointerId];
    };
  }
  canvas.addEventListener("pointerup", pointerEnd(2));
  canvas.addEventListener("pointercancel", pointerEnd(3));
  // No scrolling, zooming or long-press menu on the game: a finger held on the food is play.
  ["touchstart", "touchmove"].forEach(function (type) {
    canvas.addEventListener(type, function (e) {
      if (e.cancelable) e.preventDefault();
    }, { passive: false });
  });
  canvas.addEventListener("contextmenu", function (e) {
    e.preventDefault();
  });

  var keys = { Escape: 0, BrowserBack: 0, Enter: 1, " ": 2, Control: 3, ArrowLeft: 10, ArrowRight: 11, ArrowUp: 12, ArrowDown: 13 };
  function onKey(down) {
    return function (e) {
      if (!(e.key in keys)) return;
      e.preventDefault();
      if (down) firstGesture(false);
      if (e.repeat || !started) return;
      Module._zorvik_key(keys[e.key], down ? 1 : 0);
    };
  }
  addEventListener("keydown", onKey(true));
  addEventListener("keyup", onKey(false));

  // The motion sensor in the game's axes: g units, lying flat screen up gives z = -1.
  function onMotion(e) {
    var a = e.accelerationIncludingGravity;
    if (!started || !a || a.x === null) return;
    var g = 9.80665;
    Module._zorvik_motion(-a.x / g, -a.y / g, -a.z / g);
  }
  if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission !== "function")
    addEventListener("devicemotion", onMotion);

  // ---- saved data --------------------------------------------------------------------------
  // The store and the pictures are written as the game plays; the database follows every few
  // seconds and whenever the tab is left. Nothing is written back before the first read of the
  // database has finished, and never two writes at once.
  var dataRead = false, syncing = false, syncAgain = false;
  function persist() {
    if (!started || !dataRead) return;
    Module._zorvik_save();
    if (syncing) return void (syncAgain = true);
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.log("log warning cannot save to the browser's storage: " + err);
      if (syncAgain) {
        syncAgain = false;
        persist();
      }
    });
  }

  document.addEventListener("visibilitychange", function () {
    background();
    if (document.visibilityState === "hidden") persist();
    else keepAwake();
  });
  addEventListener("pagehide", persist);

  function typeOf(path) {
    if (/\.jpe?g$/i.test(path)) return "image/jpeg";
    if (/\.html$/i.test(path)) return "text/html";
    return "image/png";
  }
  function fileBlob(path) {
    return new Blob([FS.readFile(path)], { type: typeOf(path) });
  }
  function baseName(path) {
    return path.split("/").pop() || "zorvik.png";
  }
  function download(path) {
    var url = URL.createObjectURL(fileBlob(path));
    var a = document.createElement("a");
    a.href = url;
    a.download = baseName(path);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () {
      URL.revokeObjectURL(url);
    }, 10000);
  }

  // The game's memory as it is now: with threads, another thread may have grown it since.
  function heapU8() {
    return typeof GROWABLE_HEAP_U8 === "function" ? GROWABLE_HEAP_U8() : HEAPU8;
  }
  function heapF32() {
    return typeof GROWABLE_HEAP_F32 === "function" ? GROWABLE_HEAP_F32() : HEAPF32;
  }

  // ---- loading -----------------------------------------------------------------------------
  // The game as WebAssembly with vector instructions where the browser has them, else without.
  function hasSimd() {
    // A module whose one function returns a 128-bit vector constant.
    var bytes = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 22, 1, 20, 0,
      253, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11]);
    try {
      return WebAssembly.validate(bytes);
    } catch (e) {
      return false;
    }
  }
  var failed = false;
  function fail(text) {
    if (failed) return;
    failed = true;
    say(text);
  }

  var Module = (window.Module = {
    canvas: canvas,
    arguments: gameArguments(),
    print: function (line) {
      console.log(line);
    },
    printErr: function (line) {
      // The threads build waits on its drawing workers, which are all made before the game starts.
      if (/^Blocking on the main thread is very dangerous/.test(line)) return void console.log("log " + line);
      console.error(line);
    },
    // The file packages report their downloads as "... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m && +m[2] > 0) progress(+m[1] / +m[2], "Loading the kitchen… " + Math.round((100 * m[1]) / m[2]) + "%");
    },
    onAbort: function () {
      fail("Zorvik stopped: this browser could not run the game. Reloading the page may help.");
    },
    preRun: [
      function () {
        // The saved data lives in the browser's database; it is read back before the game starts.
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        addRunDependency("zorvik-data");
        FS.syncfs(true, function (err) {
          if (err) console.log("log warning cannot read the browser's storage: " + err);
          dataRead = true;
          removeRunDependency("zorvik-data");
        });
      },
    ],
  });

  // The rest of the resources: before the game when a test or a developer opens a screen by name
  // (that screen needs its pictures at once), else behind the first screen.
  var eager = stepped || params.has("screen") || params.has("dev");
  var rest = { requested: eager, arrived: eager };
  Module.monitorRunDependencies = function (left) {
    if (!started || !rest.requested || rest.arrived || left !== 0) return;
    rest.arrived = true;
    Module._zorvik_wait_for_files(0);
    audio.filesArrived();
    console.log("log the rest of the game's files arrived");
    keepOffline();
  };
  // After the first visit the game plays without the network. The offline copy is made once the
  // game has all its files, so it never competes with them for a slow link.
  function keepOffline() {
    if ("serviceWorker" in navigator && location.protocol !== "file:")
      navigator.serviceWorker.register("sw.js").catch(function () {});
  }

  function loadScript(src) {
    var s = document.createElement("script");
    s.src = src;
    s.async = false; // in order: the resources' loader first, then the game
    s.onerror = function () {
      fail("Zorvik could not load (" + src + "). Check the connection and reload the page.");
    };
    document.body.appendChild(s);
  }
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("Zorvik needs a newer browser: this one cannot run WebAssembly.");
  } else {
    progress(0, "Loading the kitchen…");
    var simd = params.get("simd") !== "off" && hasSimd();
    // Cross-origin isolated (our server sends the headers): the game draws on the device's cores.
    var threads = simd && window.crossOriginIsolated === true && typeof SharedArrayBuffer === "function" &&
      params.get("threads") !== "off";
    loadScript("resources.js");
    if (eager) loadScript("resources-rest.js");
    loadScript(threads ? "zorvik-threads.js" : simd ? "zorvik.js" : "zorvik-nosimd.js");
    if (!simd) console.log("log the browser has no WebAssembly vector instructions: the plain build runs");
    if (threads) console.log("log the page is cross-origin isolated: the game draws on " + (navigator.hardwareConcurrency || 1) + " cores");
  }

  return {
    stepped: stepped,
    audio: audio,
    persist: persist,
    simd: simd,
    threads: threads,
    heapU8: heapU8,
    heapF32: heapF32,
    // The game's main() has run: input, saving and resizing may reach it now.
    ready: function () {
      started = true;
      if (loading) loading.hidden = true;
      if (!rest.requested) {
        Module._zorvik_wait_for_files(1);
        rest.requested = true;
        loadScript("resources-rest.js");
      } else {
        keepOffline();
      }
      layout();
      background();
      setInterval(persist, 3000);
    },
    // Pictures copied to the canvas, and when the first one was (ms from the page's start).
    presented: 0,
    firstFrameAt: 0,
    present: function (ptr, w, h) {
      if (w !== canvas.width || h !== canvas.height) return;
      if (!this.presented++) this.firstFrameAt = performance.now();
      if (!image || image.width !== w || image.height !== h) image = ctx.createImageData(w, h);
      image.data.set(heapU8().subarray(ptr, ptr + w * h * 4));
      ctx.putImageData(image, 0, 0);
    },
    openUrl: function (url) {
      // Web addresses open in a tab of their own; a page of the game's resources (the privacy
      // page) opens from the game's files. Nothing else leaves the game.
      if (/^https?:\/\//.test(url)) return void window.open(url, "_blank", "noopener");
      var m = /^file:\/\/(\/res\/[\w\/.-]+\.html)$/.exec(url);
      if (m && m[1].indexOf("..") < 0) {
        try {
          var page = URL.createObjectURL(fileBlob(m[1]));
          window.open(page, "_blank");
          setTimeout(function () {
            URL.revokeObjectURL(page);
          }, 60000);
          return;
        } catch (e) {}
      }
      console.log("log warning not opened: " + url);
    },
    share: function (subject, body, path) {
      persist();
      var files = [];
      try {
        if (path) files.push(new File([FS.readFile(path)], baseName(path), { type: typeOf(path) }));
      } catch (e) {}
      var data = { title: subject, text: body };
      if (files.length) data.files = files;
      if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
        navigator.share(data).catch(function () {});
      } else if (path) {
        download(path);
      }
    },
    download: function (path) {
      persist();
      try {
        download(path);
      } catch (e) {
        console.log("log warning cannot hand out " + path);
      }
    },
    ended: function () {
      persist();
      console.log("end");
    },
  };
})();
