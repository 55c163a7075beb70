// What the first visit has downloaded so far, shown under the spinner from the start
// ("0.4 of 2.1 MB"): the program (counted as its bytes arrive) and the first scenes'
// package (the package loader reports its own progress through Module.setStatus).
"use strict";

window.ppProgress = (function () {
  const parts = {};   // name -> {loaded, total}
  let label = null;

  function show() {
    if (!label) label = document.getElementById("progress");
    if (!label) return;
    let loaded = 0, total = 0;
    for (const p of Object.values(parts)) {
      loaded += p.loaded;
      total += Math.max(p.total, p.loaded);
    }
    if (!total) return;
    label.textContent = (loaded / 1e6).toFixed(1) + " of " + (total / 1e6).toFixed(1) + " MB";
    label.hidden = false;
  }

  // A response whose body is counted into `name` as it is read.
  function track(name, response) {
    const part = parts[name] = {loaded: 0, total: Number(response.headers.get("Content-Length")) || 0};
    show();
    if (!response.body) return response;
    const counter = new TransformStream({
      transform(chunk, controller) {
        part.loaded += chunk.byteLength;
        show();
        controller.enqueue(chunk);
      },
    });
    return new Response(response.body.pipeThrough(counter), {headers: response.headers});
  }

  // The package loader's "Downloading data... (LOADED/TOTAL)".
  function status(text) {
    const m = /\((\d+)\/(\d+)\)/.exec(text || "");
    if (!m) return;
    parts.assets = {loaded: Number(m[1]), total: Number(m[2])};
    show();
  }

  return {track: track, status: status, parts: parts};
})();
