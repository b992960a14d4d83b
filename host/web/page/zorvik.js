// The page's side of the web host: the canvas, fingers, mouse, keys, tilt, sound, the saved
// data in the browser's database, and the trace in the console. Loaded before zorvik.js (the
// compiled game), which calls the Zorvik.* functions below.
"use strict";

var Zorvik = (function () {
  var params = new URLSearchParams(location.search);
  var canvas = document.getElementById("screen");
  var ctx = canvas.getContext("2d", { alpha: false });
  var stepped = params.has("step");
  var image = null;

  // The frame's size: a device profile from ?device=, else the window's own shape at its pixel
  // ratio, kept between the tall phone's shape and the tablet's.
  function frameSize() {
    var named = { phone: [720, 1280], "tall-phone": [720, 1560], tablet: [768, 1024] };
    var d = params.get("device");
    if (d && named[d]) return named[d];
    var m = d && /^(\d+)x(\d+)$/.exec(d);
    if (m) return [+m[1], +m[2]];
    var ratio = Math.min(Math.max(innerHeight / Math.max(1, innerWidth), 4 / 3), 19.5 / 9);
    var dpr = window.devicePixelRatio || 1;
    var w = Math.round(Math.min(innerWidth * dpr, innerHeight * dpr / ratio, 1080));
    w = Math.max(320, w - (w % 2));
    return [w, Math.round(w * ratio)];
  }
  var size = frameSize();
  canvas.width = size[0];
  canvas.height = size[1];

  // Letterboxed into the window, the frame's shape kept.
  function layout() {
    var s = Math.min(innerWidth / canvas.width, innerHeight / canvas.height);
    canvas.style.width = canvas.width * s + "px";
    canvas.style.height = canvas.height * s + "px";
  }
  addEventListener("resize", layout);
  layout();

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
  var audio = (function () {
    var context = null, buffers = {}, effects = {}, music = null;
    var musicGain = 1, effectsGain = 1, musicBus = null, effectsBus = null;
    var stats = { decoded: 0, failed: 0 }; // sound files decoded, and those the browser could not
    function ready() {
      if (context) return context;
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
      if (!ready()) return;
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
    return {
      stats: stats,
      musicPlaying: function () {
        // As the game left it: paused and resumed by the game, not by the page's own suspending.
        return !!(music && music.src && !music.paused);
      },
      // A first touch or key: browsers start sound only after a gesture.
      unlock: function () {
        if (ready() && context.state === "suspended") context.resume().catch(function () {});
      },
      suspend: function (hidden) {
        if (!context) return;
        // Before the first gesture the browser may refuse; the next touch starts the sound.
        (hidden ? context.suspend() : context.resume()).catch(function () {});
      },
      music: function (path, loop) {
        if (music && music.src) music.src.stop();
        var entry = (music = { path: path, loop: loop, src: null, paused: false });
        start(path, loop, 1, 0, 1, musicBus || (ready() && musicBus), function (src) {
          if (music !== entry) return src.stop();
          entry.src = src;
        });
      },
      musicOp: function (op) {
        if (!music) return;
        if (op === 0) {
          if (music.src) music.src.stop();
          music = null;
        } else if (op === 1 && music.src) {
          music.src.stop();
          music.src = null;
          music.paused = true;
        } else if (op === 2 && music.paused) {
          this.music(music.path, music.loop);
        }
      },
      musicVolume: function (v) {
        musicGain = v;
        if (musicBus) musicBus.gain.value = v;
      },
      effect: function (id, path, loop, pitch, pan, gain) {
        var exists = true;
        try {
          FS.stat(path);
        } catch (e) {
          exists = false;
        }
        if (!exists) return false;
        var entry = (effects[id] = { src: null, stopped: false });
        start(path, loop, pitch > 0 ? pitch : 1, pan, gain, effectsBus || (ready() && effectsBus), function (src) {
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

  // ---- input -------------------------------------------------------------------------------
  var fingers = {}; // touch identifier -> small finger number
  function fingerOf(identifier, make) {
    if (identifier in fingers) return fingers[identifier];
    if (!make) return -1;
    var used = Object.values(fingers), n = 0;
    while (used.indexOf(n) >= 0) n++;
    return (fingers[identifier] = n);
  }
  function onTouch(phase) {
    return function (e) {
      e.preventDefault();
      firstGesture();
      for (var i = 0; i < e.changedTouches.length; i++) {
        var t = e.changedTouches[i];
        var f = fingerOf(t.identifier, phase === 0);
        if (f < 0) continue;
        var p = framePoint(t.clientX, t.clientY);
        Module._zorvik_touch(phase, f, p[0], p[1]);
        if (phase >= 2) delete fingers[t.identifier];
      }
    };
  }
  var touchOptions = { passive: false };
  canvas.addEventListener("touchstart", onTouch(0), touchOptions);
  canvas.addEventListener("touchmove", onTouch(1), touchOptions);
  canvas.addEventListener("touchend", onTouch(2), touchOptions);
  canvas.addEventListener("touchcancel", onTouch(3), touchOptions);

  // A long press is a finger held on the food, not a request for the page's menu.
  canvas.addEventListener("contextmenu", function (e) {
    e.preventDefault();
  });

  var mouseDown = false;
  canvas.addEventListener("mousedown", function (e) {
    if (e.button !== 0) return;
    firstGesture();
    mouseDown = true;
    var p = framePoint(e.clientX, e.clientY);
    Module._zorvik_mouse(0, p[0], p[1], e.ctrlKey ? 1 : 0);
  });
  addEventListener("mousemove", function (e) {
    if (!mouseDown) return;
    var p = framePoint(e.clientX, e.clientY);
    Module._zorvik_mouse(1, p[0], p[1], 0);
  });
  addEventListener("mouseup", function (e) {
    if (e.button !== 0 || !mouseDown) return;
    mouseDown = false;
    var p = framePoint(e.clientX, e.clientY);
    Module._zorvik_mouse(2, p[0], p[1], 0);
  });

  var keys = { Escape: 0, BrowserBack: 0, Enter: 1, " ": 2, Control: 3, ArrowLeft: 10, ArrowRight: 11, ArrowUp: 12, ArrowDown: 13 };
  function onKey(down) {
    return function (e) {
      if (!(e.key in keys)) return;
      e.preventDefault();
      if (down) firstGesture();
      if (e.repeat) return;
      Module._zorvik_key(keys[e.key], down ? 1 : 0);
    };
  }
  addEventListener("keydown", onKey(true));
  addEventListener("keyup", onKey(false));

  // The motion sensor in the game's axes: g units, lying flat screen up gives z = -1.
  function onMotion(e) {
    var a = e.accelerationIncludingGravity;
    if (!a || a.x === null) return;
    var g = 9.80665;
    Module._zorvik_motion(-a.x / g, -a.y / g, -a.z / g);
  }
  var motionAsked = false;
  function firstGesture() {
    audio.unlock();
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
  if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission !== "function")
    addEventListener("devicemotion", onMotion);

  // ---- saved data --------------------------------------------------------------------------
  var syncing = false, syncAgain = false;
  function persist() {
    if (typeof FS === "undefined" || !FS.syncfs) return;
    if (Module._zorvik_save) Module._zorvik_save();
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
  // The store and the pictures are written as the game plays; the database follows every few seconds
  // and whenever the tab is left.
  setInterval(persist, 3000);

  document.addEventListener("visibilitychange", function () {
    var hidden = document.visibilityState === "hidden";
    if (Module._zorvik_set_background) Module._zorvik_set_background(hidden ? 1 : 0);
    audio.suspend(hidden);
    if (hidden) persist();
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

  var Module = (window.Module = {
    canvas: canvas,
    arguments: gameArguments(),
    print: function (line) {
      console.log(line);
    },
    printErr: function (line) {
      console.error(line);
    },
    preRun: [
      function () {
        // The saved data lives in the browser's database; it is read back before the game starts.
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        addRunDependency("zorvik-data");
        FS.syncfs(true, function (err) {
          if (err) console.log("log warning cannot read the browser's storage: " + err);
          removeRunDependency("zorvik-data");
        });
      },
    ],
  });

  return {
    stepped: stepped,
    audio: audio,
    persist: persist,
    present: function (ptr, w, h) {
      if (w !== canvas.width || h !== canvas.height) return;
      if (!image) image = ctx.createImageData(w, h);
      image.data.set(HEAPU8.subarray(ptr, ptr + w * h * 4));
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
