// Test page: each check paints one box, green (pass) or red (fail), left to
// right in the order of CHECKS. The real-window test reads the boxes from a
// screenshot and checks the files on disk.
const CHECKS = ["acl", "unknown", "wrong-key", "no-key", "channel-key", "dotdot", "control-asset", "control-move"];
const boxes = {};
CHECKS.forEach((name, i) => {
  const box = document.createElement("div");
  box.className = "box";
  box.style.left = `${20 + i * 80}px`;
  box.title = name;
  document.body.appendChild(box);
  boxes[name] = box;
});

function mark(name, ok, detail) {
  boxes[name].style.background = ok ? "#00c800" : "#c80000";
  console.log(name, ok ? "pass" : "fail", detail);
}

const shell = window.__shell__;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function imageLoads(src) {
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(true);
    img.onerror = () => resolve(false);
    img.src = src;
  });
}

async function rejects(cmd, args, want) {
  try {
    await shell.invoke(cmd, args);
    return [false, "resolved"];
  } catch (e) {
    const text = typeof e === "string" ? e : JSON.stringify(e);
    return [text === want, text];
  }
}

async function run() {
  const dir = await shell.invoke("plugin:path|resolve_directory", { directory: 14 });
  const path = (name) => shell.invoke("plugin:path|join", { paths: [dir, name] });

  mark("acl", ...(await rejects("plugin:fs|read_file", { path: "/etc/hostname" },
    "Command plugin:fs|read_file not allowed by ACL")));
  mark("unknown", ...(await rejects("no_such_command", {}, "Command no_such_command not found")));

  // A forged request: same wire form as the bridge's, but a wrong or no key.
  // It must get no reply and move nothing; the test checks the files.
  const forged = async (name, headers) => {
    const args = encodeURIComponent(JSON.stringify({ filePath: await path(name) }));
    const reply = fetch("ipc://localhost/movefile_to", {
      method: "POST", headers: { "Content-Type": "application/json", "Tc-Arguments": args, ...headers },
    }).then(() => "replied", () => "failed");
    return Promise.race([reply, sleep(2000).then(() => "no reply")]);
  };
  const r1 = await forged("victim-wrong-key.jpg",
    { "Tc-Invoke-Key": "0".repeat(32), "Tc-Callback": "1", "Tc-Error": "2" });
  mark("wrong-key", r1 !== "replied", r1);
  const r2 = await forged("victim-no-key.jpg", { "Tc-Callback": "1", "Tc-Error": "2" });
  mark("no-key", r2 !== "replied", r2);

  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.__shell_ipc__;
  if (channel) {
    let replied = false;
    const message = JSON.stringify({
      cmd: "movefile_to", callback: "91", error: "92", key: "f".repeat(32),
      args: { filePath: await path("victim-channel.jpg") },
    });
    try {
      const answer = channel.postMessage(message);
      if (answer && answer.then) answer.then(() => { replied = true; }, () => {});
    } catch (e) { /* refused outright is fine */ }
    await sleep(2000);
    mark("channel-key", !replied, replied ? "replied" : "no reply");
  } else {
    mark("channel-key", true, "no message channel");
  }

  mark("dotdot", !(await imageLoads(shell.convertFileSrc(`${dir}/sub/../ok.jpg`))), "");
  mark("control-asset", await imageLoads(shell.convertFileSrc(`${dir}/ok.jpg`)), "");

  try {
    await shell.invoke("movefile_to", { filePath: await path("control.jpg") });
    mark("control-move", true, "");
  } catch (e) {
    mark("control-move", false, String(e));
  }
}

run().catch((e) => console.error("refusal page failed", e));
