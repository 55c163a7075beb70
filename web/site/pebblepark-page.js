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
  const PARALLEL_FETCHES = 6;  // as many as a browser opens to one server
  // A dropped connection (a tunnel, a flaky school network) is waited out: each file is
  // tried again after 0.5, 1, 2, 4 and 8 s before it counts as missing.
  const FETCH_RETRIES_MS = [500, 1000, 2000, 4000, 8000];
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
  window.ppTr = tr;  // the offline copy's notes and status line use the same words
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
  // Flags about the desktop's folders and windows have no meaning in a page (the page
  // keeps the settings in the browser and serves the assets itself): they are refused.
  const PAGE_ONLY_REFUSED = {
    "data-dir": "the settings are kept in this browser",
    "assets": "the pictures and sounds come with the page",
    "pictures-dir": "a saved picture is offered as a download",
    "headless": "a page always draws in its window",
    "kiosk": "the browser decides about its window",
  };
  const refused = [];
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
      const flag = name.replace(/^-+/, "");
      if (Object.prototype.hasOwnProperty.call(PAGE_ONLY_REFUSED, flag)) {
        refused.push("pebblepark: ?" + flag + " has no meaning in a web page (" + PAGE_ONLY_REFUSED[flag] + ")");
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
  // What --verbose and the program's own reports print is information, not an error.
  const INFO_LINE = /^(renderer|frames|pebblepark: first frame|pebblepark: frame time per scene):? /;
  function printErr(text) {
    stderrLines.push(text);
    if (INFO_LINE.test(text)) console.info(text);
    else if (/^(warning|label|pebblepark: autoplay):?/.test(text)) console.warn(text);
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
  // A missing file (404) is not retried; a failed connection or a server error is.
  async function fetchRetrying(url) {
    for (let attempt = 0; ; attempt++) {
      let failure, retry = true;
      try {
        const r = await fetch(url);
        if (r.ok) return r;
        failure = new Error("HTTP " + r.status);
        retry = r.status >= 500 || r.status === 408;
      } catch (e) {
        failure = e;  // no connection
      }
      if (!retry || attempt >= FETCH_RETRIES_MS.length) throw failure;
      await new Promise((done) => setTimeout(done, FETCH_RETRIES_MS[attempt]));
    }
  }
  const isSound = (path) => /\.mp3$/.test(path);
  // On a dense screen the engine draws the sharp set (when the assets have its folder,
  // made before the start): its pictures are fetched in place of the plain ones.
  let sharp = false;
  async function sharpNames() {
    sharp = !!(running && Module._pp_web_sharp_pictures && Module._pp_web_sharp_pictures());
    window.ppSharpPictures = sharp;
    if (!sharp) return new Set();
    try {
      const r = await fetchRetrying("assets-2x.txt");
      return new Set((await r.text()).split("\n").filter((l) => l));
    } catch (e) {
      console.warn("warning: cannot fetch the sharp pictures' list (" + e.message + "); the plain ones are used");
      return new Set();
    }
  }
  async function fetchTheRest() {
    let list = [];
    try {
      const r = await fetchRetrying("assets-rest.txt");
      const twice = await sharpNames();
      list = (await r.text()).split("\n").filter((l) => l).map((l) => (twice.has(l) ? "2x/" + l : l));
    } catch (e) {
      console.warn("warning: cannot fetch the asset list (" + e.message + "); the games draw placeholders");
      notice(tr("Some pictures could not be loaded"));
      call("_pp_web_sounds_fetched");
      call("_pp_web_assets_fetched");
      return;
    }
    // The sounds come first in the list; the audio starts once they are all in.
    let soundsLeft = list.filter(isSound).length;
    if (!soundsLeft) call("_pp_web_sounds_fetched");
    const soundDone = (path) => {
      if (isSound(path) && --soundsLeft === 0) call("_pp_web_sounds_fetched");
    };
    let failed = 0, next = 0;
    async function worker() {
      while (next < list.length) {
        const path = list[next++];
        try {
          const r = await fetchRetrying("assets/" + path.split("/").map(encodeURIComponent).join("/"));
          const bytes = new Uint8Array(await r.arrayBuffer());
          const dir = ("/assets/" + path).replace(/\/[^/]*$/, "");
          Module.FS.mkdirTree(dir);
          Module.FS.writeFile("/assets/" + path, bytes);
        } catch (e) {
          failed++;
          console.warn("warning: cannot fetch assets/" + path + " (" + e.message + "); " +
                       (isSound(path) ? "it stays silent" : "it draws as a placeholder"));
        }
        soundDone(path);
      }
    }
    await Promise.all(Array.from({length: PARALLEL_FETCHES}, worker));
    call("_pp_web_assets_fetched");
    if (failed) notice((failed > 1 ? tr("%s pictures could not be loaded")
                                   : tr("%s picture could not be loaded")).replace("%s", failed));
    console.info("pebblepark: background assets fetched: " + (list.length - failed) + " of " + list.length);
    if (window.ppOffline) window.ppOffline.keep(sharp, notice);
  }

  // ---- settings in IndexedDB -----------------------------------------------------------
  // Without IndexedDB (blocked storage, some private windows) the settings live in memory
  // for the visit, with a note; the app starts either way.
  const STORAGE_PROBE_MS = 3000;
  let syncing = false, mounted = false, syncWarned = false;
  function syncOut() {
    if (!mounted || syncing) return;
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err && !syncWarned) console.warn("warning: cannot store the settings in the browser: " + err);
      syncWarned = syncWarned || !!err;
    });
  }
  function indexedDbWorks() {
    return new Promise((answer) => {
      setTimeout(() => answer(false), STORAGE_PROBE_MS);
      try {
        const r = window.indexedDB.open("pebblepark-probe");
        r.onsuccess = () => { r.result.close(); answer(true); };
        r.onerror = () => answer(false);
      } catch (e) {
        answer(false);
      }
    });
  }
  function settingsInMemory(why) {
    console.warn("warning: " + why + "; the settings are kept for this visit only");
    notice("Settings will not be kept after this visit (the browser keeps no storage for this site)");
    window.ppStoredAtStart = [];
    window.ppSettingsInMemory = true;
  }
  function mountSettings() {
    Module.FS.mkdirTree("/assets/2x");  // the engine may choose the sharp set (see above)
    Module.FS.mkdir("/data");
    Module.addRunDependency("settings");
    indexedDbWorks().then((works) => {
      if (!works) {
        settingsInMemory("this browser gives the page no IndexedDB");
        Module.removeRunDependency("settings");
        return;
      }
      Module.FS.mount(Module.IDBFS, {}, "/data");
      Module.FS.syncfs(true, (err) => {
        if (err) {
          Module.FS.unmount("/data");
          settingsInMemory("cannot read the stored settings (" + err + ")");
        } else {
          window.ppStoredAtStart = Module.FS.readdir("/data");
          mounted = true;
          setInterval(syncOut, SYNC_EVERY_MS);
        }
        Module.removeRunDependency("settings");
      });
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
  // The program's download starts with the page (not once the runtime asks for it); it
  // compiles while it downloads (streaming), and the page counts its bytes.
  const counted = (r) => (window.ppProgress ? window.ppProgress.track("program", r) : r);
  const fetchProgram = (name) => fetch(name).then((r) => {
    if (!r.ok) throw new Error("HTTP " + r.status);
    return counted(r);
  });
  const packedProgram = typeof DecompressionStream === "function" ? fetchProgram("pebblepark.wasm.gz") : null;
  if (packedProgram) packedProgram.catch(() => {});  // the plain file is tried then
  function instantiateWasm(imports, done) {
    const asWasm = (body) => new Response(body, {headers: {"Content-Type": "application/wasm"}});
    const plain = () => fetchProgram("pebblepark.wasm").then((r) => asWasm(r.body));
    const packed = () => packedProgram.then((r) => asWasm(r.body.pipeThrough(new DecompressionStream("gzip"))));
    const instantiate = (response) => (WebAssembly.instantiateStreaming
      ? WebAssembly.instantiateStreaming(response, imports)
      : response.arrayBuffer().then((b) => WebAssembly.instantiate(b, imports)));
    const program = typeof DecompressionStream === "function"
      ? packed().then(instantiate).catch(() => plain().then(instantiate))
      : plain().then(instantiate);
    program.then((r) => done(r.instance, r.module))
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
  // History entries of our own: the browser's back comes here as the back key. Browsers
  // skip entries added without a user's gesture, so at each touch, click or key the page
  // tops them up to GUARD_DEPTH: back gestures faster than the next touch each still find
  // one. After each back one is added again at once too, where the browser honours it.
  const GUARD_DEPTH = 3;
  const guardDepth = () => (history.state && history.state.pebblepark) || 0;
  function fillGuards() {
    if (!running) return;
    for (let d = guardDepth(); d < GUARD_DEPTH; d++) history.pushState({pebblepark: d + 1}, "");
  }
  function setUpBack() {
    for (const t of ["pointerdown", "keydown"]) document.addEventListener(t, fillGuards, true);
    // The app's own Stay / Leave question, when it is up, takes the back key as Stay.
    window.addEventListener("popstate", () => {
      if (!running) return;
      call("_pp_web_back");
      fillGuards();
    });
  }
  // Once the app is over, the back gesture leaves at once.
  function dropGuards() {
    if (guardDepth()) history.go(-guardDepth());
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
    dropGuards();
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

  // On the parents' and settings screens the page says whether the app is ready offline.
  const OFFLINE_STATUS_SCENES = new Set(["ParentScreen", "SettingsScreen"]);
  let sceneShown = "";
  function showOfflineStatus() {
    const line = $("offline-status");
    const shown = OFFLINE_STATUS_SCENES.has(sceneShown) && !!window.ppOffline;
    if (shown) line.textContent = window.ppOffline.describe();
    line.hidden = !shown;
  }
  function onSceneShown(name) {
    sceneShown = name;
    showOfflineStatus();
  }
  if (window.ppOffline) window.ppOffline.watch(showOfflineStatus);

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
  // A refused flag stops the start, as a bad flag stops the program.
  function holdForRefusedFlags() {
    if (!refused.length) return;
    Module.addRunDependency("refused-flags");
    $("starting").style.display = "none";
    for (const text of refused) {
      showProblem(text);
      console.error(text);
    }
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
      holdForRefusedFlags,
      () => { if (window.ppOffline) window.ppOffline.beforeStart(Module); },
    ],
    onRuntimeInitialized: sizeTheWindow,
    preMainLoop: preMainLoop,
    postMainLoop: postMainLoop,
    instantiateWasm: instantiateWasm,
    // The page's scripts may run from fetched text: files are found beside the page.
    locateFile: (path) => path,
    setStatus: (text) => { if (window.ppProgress) window.ppProgress.status(text); },
    onExit: onExit,
    onAbort: (what) => showProblem(tr("The game stopped unexpectedly") + "\npebblepark stopped: " + what),
    ppSceneShown: onSceneShown,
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
