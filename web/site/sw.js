// The offline copy of the site: one cache per build, filled whole at install and served
// cache-first. tools/web.sh writes the build's id and its file list below (a hash of the
// files, so a changed file is a new build and the browser installs this script again).
//
// - A new build is fetched whole into its own cache while the old one keeps serving; it
//   takes over only at the next start (the page asks for the switch before the program
//   runs, and only when it is the app's one open page), so a page never mixes builds.
// - If the fetch fails part-way (server gone, storage full) the install fails, the half
//   cache goes and the old build goes on working; the browser tries again later.
// - Old builds' caches are removed once the new one is complete and active.
// - Registered as sw.js?set=2x on a dense screen: the sharp picture set is stored in
//   place of the plain one (the page never asks for the plain pictures there).
"use strict";

const BUILD = "@BUILD@";
const FILES = [/* @FILES@ */];
const PREFIX = "pebblepark-";
const sharp = new URL(self.location.href).searchParams.get("set") === "2x";
// A cache per build and picture set: a device that changes sets (a new screen) stores the
// other set whole rather than adding it to the old one.
const CACHE = PREFIX + BUILD + (sharp ? "-2x" : "");
// The entry that marks a complete cache; it holds the build, its file count and bytes.
const COMPLETE = "offline-status.json";
const PARALLEL = 6;
const ATTEMPTS = 3;
const RETRY_MS = 1000;

const packed = typeof DecompressionStream === "function";

// The files this device uses: the compressed copies (NAME.gz) where the page can unpack
// them, else the plain ones; the sharp set's pictures on a dense screen.
const paths = new Set(FILES.map(([path]) => path));
function wanted(path) {
  if (path.endsWith(".gz")) return packed;
  if (paths.has(path + ".gz")) return !packed;
  if (path.startsWith("assets/2x/")) return sharp;
  if (path.startsWith("assets/")) return !(sharp && paths.has("assets/2x/" + path.slice(7)));
  return true;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Each file straight from the server (never the browser's HTTP cache, which may hold the
// old build's copy), tried again after 1 s and 2 s.
async function fetchWithRetries(url) {
  let failure;
  for (let attempt = 0; attempt < ATTEMPTS; attempt++) {
    if (attempt) await sleep(RETRY_MS * 2 ** (attempt - 1));
    try {
      const r = await fetch(new Request(url, {cache: "reload"}));
      if (r.ok) return r;
      failure = new Error("HTTP " + r.status + " for " + url);
    } catch (e) {
      failure = e;
    }
  }
  throw failure;
}

async function fillCache() {
  const cache = await caches.open(CACHE);
  const list = FILES.filter(([path]) => wanted(path));
  let next = 0, bytes = 0;
  async function worker() {
    while (next < list.length) {
      const [path, size] = list[next++];
      const url = new URL(path, self.registration.scope).href;
      const r = await fetchWithRetries(url);
      await cache.put(url, r);
      bytes += size;
    }
  }
  await Promise.all(Array.from({length: PARALLEL}, worker));
  const status = {build: BUILD, files: list.length, bytes: bytes, sharp: sharp};
  await cache.put(new URL(COMPLETE, self.registration.scope).href,
                  new Response(JSON.stringify(status), {headers: {"Content-Type": "application/json"}}));
}

self.addEventListener("install", (event) => {
  event.waitUntil(fillCache().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page asks: "status" (is this build stored whole, and how big), "refill" (store it
// again after the browser evicted it), "switch" (a waiting build takes over if the asking
// page is the app's only one; the page then reloads).
self.addEventListener("message", (event) => {
  const reply = (answer) => event.ports[0] && event.ports[0].postMessage(answer);
  if (event.data === "status") {
    event.waitUntil(caches.open(CACHE)
      .then((c) => c.match(new URL(COMPLETE, self.registration.scope).href))
      .then((r) => (r ? r.json() : {build: BUILD, incomplete: true}))
      .then(reply, (e) => reply({build: BUILD, incomplete: true, error: String(e)})));
  } else if (event.data === "refill") {
    event.waitUntil(fillCache().then(() => reply({refilled: true}), () => reply({refilled: false})));
  } else if (event.data === "switch") {
    event.waitUntil(self.clients.matchAll({type: "window", includeUncontrolled: true})
      .then((pages) => {
        if (pages.length > 1) return reply({switched: false});
        return self.skipWaiting().then(() => reply({switched: true}));
      }));
  }
});

// Cache-first from this build's cache; what it does not hold (a file served beside the
// site, a cache the browser evicted) comes from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.href.startsWith(self.registration.scope)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A page's address carries its flags (index.html?trace); the folder is the page.
    let key = url.origin + url.pathname;
    if (request.mode === "navigate" && key === self.registration.scope) key += "index.html";
    const hit = await cache.match(request.mode === "navigate" ? key : request, {ignoreSearch: request.mode === "navigate"});
    return hit || fetch(request);
  })());
});
