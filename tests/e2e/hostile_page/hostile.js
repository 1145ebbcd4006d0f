// Hostile test page: each check paints one box, green (pass) or red (fail),
// left to right in the order of CHECKS; the real-window test reads them from
// a screenshot and checks the files on disk. A check that finds the page gone
// (a navigation that went through) paints nothing, and the test times out.
const CHECKS = ["loaded", "channel-hidden", "channel-unkeyed", "origin", "blob", "nav-remote", "nav-file",
  "nav-srcdoc", "window-open", "asset-html", "asset-svg", "control-asset", "channel-keyed"];
const boxes = {};
CHECKS.forEach((name, i) => {
  const box = document.createElement("div");
  box.className = "box";
  box.style.left = `${10 + i * 60}px`;
  box.title = name;
  document.body.appendChild(box);
  boxes[name] = box;
});
// Failures are written under the boxes, for the failure screenshot.
const log = document.createElement("pre");
log.className = "log";
document.body.appendChild(log);
function mark(name, ok, detail) {
  boxes[name].style.background = ok ? "#00c800" : "#c80000";
  if (!ok) log.textContent += `${name}: ${detail}\n`;
}

const shell = window.__shell__;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const state = { marker: Math.random() };  // must survive every refused navigation
const realFetch = window.fetch;
const messages = [];
window.addEventListener("message", (event) => messages.push(event.data));
const waitMessage = (pred, ms) => new Promise((resolve) => {
  const end = Date.now() + ms;
  (function poll() {
    const hit = messages.find(pred);
    if (hit || Date.now() > end) resolve(hit);
    else setTimeout(poll, 50);
  })();
});

function imageLoads(src) {
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(true);
    img.onerror = () => resolve(false);
    img.src = src;
  });
}

// The page's scripts can read the key off the bridge's own fetch.
async function stealKey() {
  let key;
  window.fetch = function (url, init) {
    if (init && init.headers && init.headers["Tc-Invoke-Key"]) key = init.headers["Tc-Invoke-Key"];
    return realFetch.apply(this, arguments);
  };
  await shell.invoke("plugin:path|resolve_directory", { directory: 14 });
  window.fetch = realFetch;
  return key;
}

// A navigation that goes through ends this page, so a check that paints at
// all proves the page and its state stayed.
async function navigationRefused(name, go) {
  const before = state.marker;
  go();
  await sleep(1500);
  mark(name, state.marker === before && location.href.startsWith("app://localhost/"), location.href);
}

async function run() {
  const dir = await shell.invoke("plugin:path|resolve_directory", { directory: 14 });
  const path = (name) => `${dir}/${name}`;
  mark("loaded", true, "");

  const handlers = window.webkit && window.webkit.messageHandlers;
  const direct = handlers && handlers.__shell_ipc__;
  mark("channel-hidden", !direct, direct ? "the page's world sees the channel" : "");

  // Unkeyed messages, through whatever door the page has, get no answer; one
  // the page can watch must also be let go (a kept message never settles).
  const posts = [];
  let replies = 0;
  const post = (text) => {
    if (direct) {
      posts.push(Promise.resolve(direct.postMessage(text)).then(
        (r) => { if (typeof r === "string") replies++; return "settled"; }, () => "settled"));
    } else {
      document.dispatchEvent(new CustomEvent("__shell_ipc_request__", { detail: text }));
    }
  };
  document.addEventListener("__shell_ipc_reply__", () => { replies++; });
  post(JSON.stringify({ cmd: "movefile_to", callback: "91", error: "92", key: "f".repeat(32),
    args: JSON.stringify({ filePath: path("victim-channel.jpg") }) }));
  const filler = JSON.stringify({ cmd: "open_folder", callback: "93", error: "94", key: "0".repeat(32),
    args: JSON.stringify({ path: dir, ext: "jpg" }) });
  for (let i = 0; i < 1000; i++) post(filler);
  const kept = await Promise.race([Promise.all(posts).then(() => 0), sleep(3000).then(() => "some")]);
  await sleep(500);
  mark("channel-unkeyed", replies === 0 && kept === 0, `${replies} replies, ${kept} kept`);

  const key = await stealKey();

  // A frame of another origin with the key: nothing runs (the test checks the files).
  const frame = document.createElement("iframe");
  // Sandboxed without allow-same-origin: its origin is opaque ("null"). An
  // SVG document, which the test pages serve without the page's policy, so
  // its script runs.
  frame.setAttribute("sandbox", "allow-scripts");
  frame.src = "app://localhost/frame.svg";
  document.body.appendChild(frame);
  await waitMessage((m) => m && m.from === "frame" && m.ready, 5000);
  frame.contentWindow.postMessage({ key, victim: path("victim-origin.jpg"),
    channelVictim: path("victim-frame-channel.jpg") }, "*");
  const report = await waitMessage((m) => m && m.from === "frame" && m.fetch, 8000);
  mark("origin", !!report && !report.fetch.startsWith("replied") && report.channel !== "replied",
    JSON.stringify(report));

  // Blob, File and form bodies with the key, typed or not: the process
  // survives (a body read crashes WebKitGTK) and nothing runs.
  const victimArgs = JSON.stringify({ filePath: path("victim-blob.jpg") });
  const form = new FormData();
  form.append("filePath", new Blob([path("victim-form.jpg")]));
  const headers = { "Tc-Invoke-Key": key, "Tc-Callback": "1", "Tc-Error": "2" };
  const json = { "Content-Type": "application/json" };
  const bodies = [
    [new Blob([victimArgs]), {}],
    [new Blob([victimArgs], { type: "application/json" }), {}],
    [new Blob([victimArgs], { type: "application/octet-stream" }), {}],
    [new File([victimArgs], "args.json", { type: "application/json" }), {}],
    [new Blob([victimArgs]), json],
    [form, {}],
  ];
  const answers = [];
  for (const [body, extra] of bodies) {
    for (const cmd of ["movefile_to", "plugin%3Aapp%7Cversion"]) {
      answers.push(await realFetch(`ipc://localhost/${cmd}`,
        { method: "POST", body, headers: { ...headers, ...extra } })
        .then((r) => `${cmd} ${r.status}`, () => `${cmd} failed`));
    }
  }
  answers.push(await shell.invoke("movefile_to",
    new Blob([JSON.stringify({ filePath: path("victim-invoke-blob.jpg") })]))
    .then(() => "resolved", (e) => `rejected ${e}`));
  const alive = await shell.invoke("plugin:app|version").then((v) => typeof v === "string", () => false);
  mark("blob", alive && !answers.some((a) => a === "movefile_to 200" || a === "resolved"),
    JSON.stringify(answers));

  await navigationRefused("nav-remote", () => { location.href = "http://tessaray.invalid/"; });
  await navigationRefused("nav-file", () => { location.href = "file:///etc/hostname"; });
  // It would replace the page with a blank one.
  await navigationRefused("nav-srcdoc", () => { location.href = "about:srcdoc"; });

  const opened = [window.open("http://tessaray.invalid/"), window.open("/frame.html", "_blank")];
  mark("window-open", opened.every((w) => w === null), String(opened));

  // Files from disk opened as documents of asset://: no script of theirs runs.
  for (const [name, file] of [["asset-html", "page.jpg"], ["asset-svg", "evil.svg"]]) {
    const doc = document.createElement("iframe");
    doc.src = shell.convertFileSrc(path(file));
    document.body.appendChild(doc);
    const ran = await waitMessage((m) => m && m.from === "asset" && m.file === file, 2500);
    mark(name, !ran, ran ? "script ran" : "");
  }
  mark("control-asset", await imageLoads(shell.convertFileSrc(path("ok.jpg"))), "");

  // The keyed page still gets answers over the channel once the scheme fails.
  window.fetch = () => Promise.reject(new TypeError("scheme down"));
  try {
    const moved = await shell.invoke("movefile_to", { filePath: path("control.jpg") });
    mark("channel-keyed", moved && moved.success === true, JSON.stringify(moved));
  } catch (e) {
    mark("channel-keyed", false, String(e));
  } finally {
    window.fetch = realFetch;
  }
}

run().catch((e) => { log.textContent += `the page failed: ${e}\n`; });
