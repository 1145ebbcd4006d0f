// A frame of another origin (sandboxed: its origin is "null") that was handed
// the invocation key: it tries the bridge's two doors.
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
window.addEventListener("message", async (event) => {
  const { key, victim, channelVictim } = event.data || {};
  if (!key) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.__shell_ipc__;
  let channelAnswer = "no channel";
  if (channel) {
    const message = JSON.stringify({ cmd: "movefile_to", callback: "71", error: "72", key,
      args: JSON.stringify({ filePath: channelVictim }) });
    channelAnswer = await Promise.race([
      Promise.resolve(channel.postMessage(message)).then((r) => (typeof r === "string" ? "replied" : "no reply")),
      sleep(2000).then(() => "no reply")]);
  }
  const fetched = await Promise.race([
    fetch("ipc://localhost/movefile_to", {
      method: "POST",
      headers: { "Content-Type": "application/json", "Tc-Arguments": encodeURIComponent(JSON.stringify({ filePath: victim })),
                 "Tc-Invoke-Key": key, "Tc-Callback": "1", "Tc-Error": "2" },
    }).then((r) => `replied ${r.status}`, () => "failed"),
    sleep(2000).then(() => "no reply")]);
  parent.postMessage({ from: "frame", channel: channelAnswer, fetch: fetched }, "*");
});
parent.postMessage({ from: "frame", ready: true }, "*");
