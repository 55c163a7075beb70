// The app kept for offline play (the service worker, sw.js) and the browser's storage.
//
// - At the start, a build that was fetched whole during an earlier visit takes over: the
//   page asks the waiting service worker to switch, and reloads before the program runs
//   (only when this is the app's one open page; otherwise the old build runs on).
// - Once the first visit's background pictures are in, the service worker is registered
//   (its install then finds most files in the browser's HTTP cache, so a slow link does
//   not carry the site twice); on a dense screen it stores the sharp picture set.
// - The page asks the browser to keep its storage (navigator.storage.persist); a store
//   that fails (storage full) or a copy the browser evicted means the app plays from the
//   network, with a note.
// Service workers need a secure context: https, or http on localhost / 127.0.0.1.
"use strict";

window.ppOffline = (function () {
  // The page's words in the reader's language (pebblepark-page.js), English before them.
  const tr = (english) => (window.ppTr ? window.ppTr(english) : english);
  const SWITCH_WAIT_MS = 3000;   // a start never waits longer than this for the switch
  const worker = navigator.serviceWorker;
  const build = (document.querySelector('meta[name="pebblepark-build"]') || {}).content || "";
  const state = {build: build, supported: !!worker && window.isSecureContext, ready: false,
                 failed: false, persisted: false};
  const watchers = [];
  const changed = () => watchers.forEach((f) => f());

  function ask(target, message) {
    return new Promise((answer) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => answer(e.data);
      target.postMessage(message, [channel.port2]);
    });
  }
  const mb = (bytes) => (bytes / 1e6).toFixed(1) + " MB";

  // Holds the program's start (a run dependency) while a waiting build may take over.
  function beforeStart(Module) {
    if (!state.supported) return;
    Module.addRunDependency("offline-switch");
    const go = () => Module.removeRunDependency("offline-switch");
    const timer = setTimeout(go, SWITCH_WAIT_MS);
    let switching = false;
    // The new build may take over before its answer arrives.
    worker.addEventListener("controllerchange", () => { if (switching) location.reload(); });
    worker.getRegistration().then((reg) => {
      if (!reg || !reg.waiting || !worker.controller) return false;
      switching = true;
      return ask(reg.waiting, "switch").then((r) => r && r.switched);
    }).then((switched) => {
      switching = !!switched;
      if (!switched) {
        clearTimeout(timer);
        go();
        return;
      }
      // The reload comes with the new build's controllerchange (a fallback, should it not).
      clearTimeout(timer);
      console.info("pebblepark: a new build is stored; starting it");
      setTimeout(() => location.reload(), SWITCH_WAIT_MS);
    }).catch(() => { clearTimeout(timer); go(); });
  }

  // After the first frame's background pictures: keep the site for offline play.
  function keep(sharp, notice) {
    if (!state.supported) {
      console.info("pebblepark: this page cannot be kept for offline play (it needs https)");
      return;
    }
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().then((kept) => {
        state.persisted = kept;
        console.info("pebblepark: the browser " + (kept ? "keeps" : "may evict") + " the offline copy");
        changed();
      });
    worker.register("sw.js?set=" + (sharp ? "2x" : "1x"), {scope: "./"}).then((reg) => {
      watchInstall(reg, notice);
      // A new build on the server is looked for at every start (offline: nothing to do).
      if (worker.controller) reg.update().catch(() => {});
      reg.addEventListener("updatefound", () => watchInstall(reg, notice));
      if (worker.controller) reportStatus(notice);
      else worker.addEventListener("controllerchange", () => reportStatus(notice), {once: true});
    }).catch((e) => {
      console.warn("warning: cannot keep the app for offline play: " + e.message);
    });
  }

  // Each installing worker once (registering and its updatefound may both report it).
  const watched = new WeakSet();
  function watchInstall(reg, notice) {
    const installing = reg.installing;
    if (!installing || watched.has(installing)) return;
    watched.add(installing);
    installing.addEventListener("statechange", () => {
      if (installing.state === "redundant" && !reg.waiting && reg.active !== installing) {
        console.warn("warning: the app could not be stored for offline play (no connection or no room); " +
                     "it plays from the network and tries again on the next visit");
        if (!worker.controller) notice(tr("Not stored for offline play: it needs a connection to start"));
        state.failed = !worker.controller;
        changed();
      } else if (installing.state === "installed" && worker.controller) {
        console.info("pebblepark: a new build is stored; it starts next time");
      }
    });
  }

  function reportStatus(notice) {
    ask(worker.controller, "status").then((s) => {
      state.ready = !!s && !s.incomplete;
      state.stored = s;
      changed();
      if (state.ready) {
        console.info("pebblepark: ready offline: build " + s.build + ", " + s.files + " files, " + mb(s.bytes));
      } else {
        // The browser dropped the copy (storage pressure): the network serves meanwhile.
        console.warn("warning: the offline copy is gone; the app plays from the network and stores itself again");
        notice(tr("The offline copy was removed by the browser; playing from the network"));
        ask(worker.controller, "refill").then((r) => { if (r && r.refilled) reportStatus(notice); });
      }
    });
  }

  // One line for the parents' and settings screens: ready offline or not, and the size.
  function describe() {
    if (!state.supported) return tr("Offline play: not on this site (it needs https)");
    if (state.ready) {
      // TRANSLATORS: on the parents' screens of the web app; %s is a size ("3.1 MB").
      return tr("Ready to play offline: %s stored").replace("%s", mb(state.stored.bytes)) +
             (state.persisted ? "" : " " + tr("(the browser may remove it when short of space)"));
    }
    if (state.failed) return tr("Not ready to play offline: it is stored on a visit with a connection");
    return tr("Getting ready to play offline…");
  }

  return {state: state, beforeStart: beforeStart, keep: keep, describe: describe,
          watch: (f) => watchers.push(f)};
})();
