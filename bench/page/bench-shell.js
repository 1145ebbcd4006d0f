// The bench's stand-in shell interface (frontend/tests/fake-shell.js): image
// folders of SHOTS and of FEW files, and an empty one. Replies arrive as separate
// tasks, as bridge replies do, and the moment the listing reply is handed to
// the page is recorded.
import { installFakeShell } from '../../frontend/tests/fake-shell.js'

export const SHOTS = 5000
export const FEW = 50
export const allNames = Array.from({ length: SHOTS }, (_, i) => `DSC_${String(i).padStart(5, '0')}.jpg`)
// The folders' full contents, by path; a round refills a folder from here.
export const contents = { '/shots': allNames, '/few': allNames.slice(0, FEW) }
export const marks = { listReplyAt: 0 }

const channel = new MessageChannel()
const queue = []
channel.port1.onmessage = () => queue.shift()()
// A task of its own, free of the timer clamping that nested setTimeouts get.
export function nextTask(fn) {
  queue.push(fn)
  channel.port2.postMessage(0)
}

const shell = installFakeShell({
  folders: { '/empty': [], ...contents },
  dataDir: '/data',
  deliver: nextTask,
  onReply: (cmd) => {
    if (cmd === 'open_folder') marks.listReplyAt = performance.now()
  },
})
// The live folders and chooser answers, for the bench to refill and pick.
export const folders = shell.files
export const dialogAnswers = shell.dialog
