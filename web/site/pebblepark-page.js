// The page around the WebAssembly program: what the desktop's window, folders and
// command line are to the desktop program.
//
// - URL parameters are the program's flags: ?name=value is --name=value, ?name is --name
//   (?trace, ?seed=N, ?seconds=T, ?autoplay, ?autoplay-views=N, and any flag added
//   later). ?script=FILE fetches FILE from beside the page (same-origin relative paths
//   only). The program's own parser checks them; a bad one is shown here and on the console.
// - The first scenes' files arrive in assets-first.data before the program starts; the
//   others (the games' pictures) are fetched after the first frame (assets-rest.txt).
// - Settings live in IndexedDB (/data), written back every second and when the page hides.
// - The Stay / Leave question before leaving is the app's own, drawn on the canvas.
"use strict";

(function () {
  const config = window.PEBBLEPARK_CONFIG || {};
  const SYNC_EVERY_MS = 1000;
  const PARALLEL_FETCHES = 4;
  // The assets are the program's default folder in a page, /assets (loaded below).
  const fixedArgs = ["--data-dir", "/data"];

  const $ = (id) => document.getElementById(id);
  // Into the program, while it runs (after its exit its functions are gone).
  let running = true;
  const call = (name, ...args) => { if (running && Module[name]) Module[name](...args); };
  const problems = [];
  function showProblem(text) {
    problems.push(text);
    const box = $("problem");
    box.textContent = problems.join("\n");
    box.hidden = false;
  }
  function notice(text) {
    const box = $("notice");
    box.textContent = text;
    box.hidden = false;
  }

  // ---- the page's words in the reader's language ---------------------------------------
  // The catalogues are the program's own (assets/po/LANGUAGE.po beside the page, listed
  // in assets/po/LINGUAS); the first of the browser's languages that has one is used, English when
  // none has. The program gets the same list as its LANGUAGE environment variable.
  let words = {};
  const tr = (english) => words[english] || english;
  function browserLanguages() {
    const list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                   : [navigator.language || "en"];
    return list.map((l) => l.replace("-", "_"));
  }
  function chooseLanguage(wanted, available) {
    for (const code of wanted) {
      const language = code.split("_")[0].toLowerCase();
      const region = code.includes("_") ? language + "_" + code.split("_")[1].toUpperCase() : null;
      if (region && available.includes(region)) return region;
      if (language === "en" || available.includes(language)) return language;
    }
    return "en";
  }
  // The translated messages of a PO file (fuzzy and untranslated ones left out).
  function parsePo(text) {
    const found = {};
    let entry = {}, field = null, fuzzy = false;
    const finish = () => {
      if (entry.msgid && entry.msgstr && !fuzzy && entry.msgctxt === undefined) found[entry.msgid] = entry.msgstr;
      entry = {}; field = null; fuzzy = false;
    };
    for (const raw of text.split("\n")) {
      const line = raw.trim();
      const m = /^(msgctxt|msgid|msgid_plural|msgstr(?:\[0\])?)\s+(".*")$/.exec(line);
      if (line.startsWith("#,") && line.includes("fuzzy")) { finish(); fuzzy = true; }
      else if (m) {
        if (entry.msgid !== undefined && (m[1] === "msgid" || m[1] === "msgctxt")) finish();
        field = m[1].replace("[0]", "");
        entry[field] = JSON.parse(m[2]);
      } else if (line.startsWith('"') && field) entry[field] += JSON.parse(line);
      else if (/^msgstr\[/.test(line)) field = null;
    }
    finish();
    return found;
  }
  async function loadWords() {
    try {
      const list = await fetch("assets/po/LINGUAS").then((r) => (r.ok ? r.text() : ""));
      const code = chooseLanguage(browserLanguages(), list.split(/\s+/).filter((l) => l));
      document.documentElement.lang = code.replace("_", "-");
      if (code === "en") return;
      const r = await fetch("assets/po/" + code + ".po");
      if (!r.ok) throw new Error("HTTP " + r.status);
      words = parsePo(await r.text());
    } catch (e) {
      console.warn("warning: cannot read the page's words (" + e.message + "); they stay English");
    }
    showWords();
  }
  // The page's own texts (the program draws its own).
  function showWords() {
    $("turn").setAttribute("aria-label", tr("Turn the device sideways"));
    $("ended-text").textContent = tr("See you soon!");
    $("again").textContent = tr("Play again");
  }

  // ---- URL parameters -> flags -------------------------------------------------------
  let scriptUrl = null;
  function flagsFromUrl(search) {
    const args = [];
    for (const piece of search.replace(/^\?/, "").split("&")) {
      if (!piece) continue;
      const eq = piece.indexOf("=");
      const decode = (s) => decodeURIComponent(s.replace(/\+/g, " "));
      let name, value = null;
      try {
        name = decode(eq < 0 ? piece : piece.slice(0, eq));
        if (eq >= 0) value = decode(piece.slice(eq + 1));
      } catch (e) {
        showProblem("pebblepark: cannot read the URL parameter '" + piece + "'");
        console.error("pebblepark: cannot read the URL parameter '" + piece + "'");
        continue;
      }
      if (name === "script" && value !== null) {
        scriptUrl = value;
        value = "/scripts/" + (value.split("/").pop() || "script.txt");
      }
      args.push(value === null ? "--" + name : "--" + name + "=" + value);
    }
    return args;
  }

  // Only a relative path served from this site: no scheme, no host, no absolute path.
  function sameOriginRelative(path) {
    if (!path || /^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(path) || /^[\/\\]/.test(path)) return null;
    const url = new URL(path, location.href);
    return url.origin === location.origin ? url.href : null;
  }

  // ---- the program's output ----------------------------------------------------------
  const stderrLines = [], stdoutStart = [];
  let currentScene = "";
  function printOut(text) {
    console.log(text);
    if (stdoutStart.length < 200) stdoutStart.push(text);
    const m = /^\d+\.\d{3} scene (\S+)/.exec(text);
    if (m) currentScene = m[1];
  }
  function printErr(text) {
    stderrLines.push(text);
    if (/^(warning|label|pebblepark: autoplay):?/.test(text)) console.warn(text);
    else console.error(text);
  }

  // ---- frame timing, first frame ---------------------------------------------------
  const frameStats = {};      // scene -> {frames, total, worst} in ms of script time
  let frameStart = 0, firstFrameDone = false;
  function preMainLoop() { frameStart = performance.now(); }
  function postMainLoop() {
    const spent = performance.now() - frameStart;
    const s = frameStats[currentScene] || (frameStats[currentScene] = {frames: 0, total: 0, worst: 0});
    s.frames++; s.total += spent; s.worst = Math.max(s.worst, spent);
    if (!firstFrameDone) {
      firstFrameDone = true;
      $("starting").hidden = true;
      $("starting").style.display = "none";
      let bytes = 0;
      for (const e of performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource")))
        bytes += e.transferSize || e.encodedBodySize || 0;
      console.info("pebblepark: first frame " + Math.round(performance.now()) +
                   " ms after the page began loading; " + bytes + " bytes downloaded");
      fetchTheRest();
    }
  }
  function reportFrameTimes() {
    const parts = [];
    for (const [scene, s] of Object.entries(frameStats))
      if (scene && s.frames > 30)
        parts.push(scene + " " + (s.total / s.frames).toFixed(2) + " ms mean, " + s.worst.toFixed(1) + " worst, " + s.frames + " frames");
    console.info("pebblepark: frame time per scene: " + parts.join("; "));
  }
  window.ppFrameStats = frameStats;

  // ---- the rest of the assets, in the background ---------------------------------------
  async function fetchTheRest() {
    let list = [];
    try {
      const r = await fetch("assets-rest.txt");
      if (!r.ok) throw new Error("HTTP " + r.status);
      list = (await r.text()).split("\n").filter((l) => l);
    } catch (e) {
      console.warn("warning: cannot fetch the asset list (" + e.message + "); the games draw placeholders");
      notice(tr("Some pictures could not be loaded"));
      call("_pp_web_assets_fetched");
      return;
    }
    let failed = 0, next = 0;
    async function worker() {
      while (next < list.length) {
        const path = list[next++];
        try {
          const r = await fetch("assets/" + path.split("/").map(encodeURIComponent).join("/"));
          if (!r.ok) throw new Error("HTTP " + r.status);
          const bytes = new Uint8Array(await r.arrayBuffer());
          const dir = ("/assets/" + path).replace(/\/[^/]*$/, "");
          Module.FS.mkdirTree(dir);
          Module.FS.writeFile("/assets/" + path, bytes);
        } catch (e) {
          failed++;
          console.warn("warning: cannot fetch assets/" + path + " (" + e.message + "); it draws as a placeholder");
        }
      }
    }
    await Promise.all(Array.from({length: PARALLEL_FETCHES}, worker));
    call("_pp_web_assets_fetched");
    if (failed) notice((failed > 1 ? tr("%s pictures could not be loaded")
                                   : tr("%s picture could not be loaded")).replace("%s", failed));
    console.info("pebblepark: background assets fetched: " + (list.length - failed) + " of " + list.length);
  }

  // ---- settings in IndexedDB -----------------------------------------------------------
  let syncing = false, mounted = false;
  function syncOut() {
    if (!mounted || syncing) return;
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("warning: cannot store the settings in the browser: " + err);
    });
  }
  function mountSettings() {
    Module.FS.mkdir("/data");
    Module.FS.mount(Module.IDBFS, {}, "/data");
    Module.addRunDependency("settings");
    Module.FS.syncfs(true, (err) => {
      if (err) console.warn("warning: cannot read the stored settings: " + err);
      window.ppStoredAtStart = Module.FS.readdir("/data");
      mounted = true;
      Module.removeRunDependency("settings");
      setInterval(syncOut, SYNC_EVERY_MS);
    });
  }

  // ---- ?script=FILE ------------------------------------------------------------------
  function fetchScript() {
    if (scriptUrl === null) return;
    const url = sameOriginRelative(scriptUrl);
    const target = "/scripts/" + (scriptUrl.split("/").pop() || "script.txt");
    Module.FS.mkdirTree("/scripts");
    if (!url) {
      // The program then reports the missing file as it would on the desktop.
      showProblem("pebblepark: ?script=" + scriptUrl + ": only a file beside the page can be a script");
      console.error("pebblepark: ?script=" + scriptUrl + ": only a file beside the page can be a script");
      return;
    }
    Module.addRunDependency("script");
    fetch(url).then((r) => {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.text();
    }).then((text) => {
      Module.FS.writeFile(target, text);
    }).catch((e) => {
      showProblem("pebblepark: cannot fetch the script " + scriptUrl + " (" + e.message + ")");
    }).finally(() => Module.removeRunDependency("script"));
  }

  // ---- the compressed .wasm --------------------------------------------------------------
  function instantiateWasm(imports, done) {
    const plain = () => fetch("pebblepark.wasm").then((r) => {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.arrayBuffer();
    });
    const packed = () => fetch("pebblepark.wasm.gz").then((r) => {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return new Response(r.body.pipeThrough(new DecompressionStream("gzip"))).arrayBuffer();
    });
    const bytes = typeof DecompressionStream === "function" ? packed().catch(plain) : plain();
    bytes.then((b) => WebAssembly.instantiate(b, imports))
      .then((r) => done(r.instance, r.module))
      .catch((e) => {
        // A line a parent reads, then the detail for whoever looks after the site.
        showProblem(tr("The game could not be loaded") + "\npebblepark: cannot load the program: " + e.message);
        console.error("pebblepark: cannot load the program: " + e.message);
      });
    return {};
  }

  // ---- pictures: a download, or the share sheet ---------------------------------------
  function offerPicture(name, bytes, share) {
    const file = new File([bytes], name, {type: "image/png"});
    const download = () => {
      const a = document.createElement("a");
      a.href = URL.createObjectURL(file);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    };
    if (share && navigator.canShare && navigator.canShare({files: [file]})) {
      navigator.share({files: [file], title: "Pebble Park Playtime"}).catch((e) => {
        if (e.name !== "AbortError") download();
      });
    } else {
      download();
    }
  }

  // ---- back gesture, sound, exit ---------------------------------------------------------
  function setUpBack() {
    // A history entry of our own: the browser's back comes here as the back key. Browsers
    // skip entries added without a user's gesture, so it is added (again after each back)
    // at the next touch, click or key.
    let armed = false;
    const arm = () => {
      if (armed || !running) return;
      armed = true;
      history.pushState({pebblepark: true}, "");
    };
    for (const t of ["pointerdown", "keydown"]) document.addEventListener(t, arm, true);
    // The app's own Stay / Leave question, when it is up, takes the back key as Stay.
    window.addEventListener("popstate", () => {
      armed = false;
      call("_pp_web_back");
    });
  }
  function setUpSound() {
    // Browsers start audio only after a gesture; the mixer keeps its music, loop and
    // volumes meanwhile and plays on once the context runs.
    const resume = () => {
      const ctx = Module.SDL2 && Module.SDL2.audioContext;
      if (ctx && ctx.state === "suspended") ctx.resume();
      if (ctx && ctx.state === "running") {
        for (const t of ["pointerdown", "touchend", "keydown"]) document.removeEventListener(t, resume, true);
      }
    };
    for (const t of ["pointerdown", "touchend", "keydown"]) document.addEventListener(t, resume, true);
  }
  function onExit(status) {
    running = false;
    syncOut();
    if (firstFrameDone) reportFrameTimes();
    if (status !== 0) {
      $("starting").style.display = "none";
      const text = stderrLines.join("\n") || "pebblepark stopped (status " + status + ")";
      showProblem(text);
      return;
    }
    // A run that ends before its first frame (?help) shows what it printed.
    if (!firstFrameDone) {
      $("starting").style.display = "none";
      showProblem(stdoutStart.join("\n"));
      return;
    }
    $("ended").hidden = false;
  }

  // The app picks its layout from the window at launch, so a phone held upright starts it
  // only once turned (the turn-me picture shows meanwhile).
  const upright = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  function waitForLandscape() {
    if (!upright.matches) return;
    Module.addRunDependency("landscape");
    const turned = () => {
      if (upright.matches) return;
      upright.removeEventListener("change", turned);
      Module.removeRunDependency("landscape");
    };
    upright.addEventListener("change", turned);
  }
  // The program reads the browser's languages as a desktop program reads its locale.
  function passLanguages() {
    const wanted = browserLanguages();
    Module.ENV.LANG = wanted[0] + ".UTF-8";
    Module.ENV.LANGUAGE = wanted.join(":");
  }
  // The window is the page's size when the program starts (a ?window= flag still wins).
  function sizeTheWindow() {
    args.unshift("--window", Math.max(1, innerWidth) + "x" + Math.max(1, innerHeight));
  }

  const args = fixedArgs.concat(flagsFromUrl(location.search));
  window.Module = {
    arguments: args,
    canvas: $("canvas"),
    print: printOut,
    printErr: printErr,
    preRun: [
      () => {
        Module.ENV.PEBBLEPARK_MORE_APPS_URL = config.moreAppsUrl || "";
        Module.ENV.PEBBLEPARK_RATE_URL = config.rateUrl || "";
      },
      passLanguages,
      mountSettings,
      fetchScript,
      waitForLandscape,
    ],
    onRuntimeInitialized: sizeTheWindow,
    preMainLoop: preMainLoop,
    postMainLoop: postMainLoop,
    instantiateWasm: instantiateWasm,
    onExit: onExit,
    onAbort: (what) => showProblem(tr("The game stopped unexpectedly") + "\npebblepark stopped: " + what),
    ppOfferPicture: offerPicture,
  };

  loadWords();
  setUpBack();
  setUpSound();
  $("again").addEventListener("click", () => location.reload());
  document.addEventListener("visibilitychange", () => { if (document.hidden) syncOut(); });
  window.addEventListener("pagehide", syncOut);
  window.addEventListener("error", (e) => showProblem("pebblepark: " + e.message));
})();
