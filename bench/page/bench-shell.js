// Stand-in shell interface for the bench: one image folder of SHOTS files and
// an empty one. Replies arrive as separate tasks, as bridge replies do, and the
// moment the listing reply is handed to the page is recorded.
export const SHOTS = 5000
export const allNames = Array.from({ length: SHOTS }, (_, i) => `DSC_${String(i).padStart(5, '0')}.jpg`)
export const folders = { '/empty': [], '/shots': [...allNames] }
export const dialogAnswers = []
export const marks = { listReplyAt: 0 }

const channel = new MessageChannel()
const queue = []
channel.port1.onmessage = () => queue.shift()()
// A task of its own, free of the timer clamping that nested setTimeouts get.
export function nextTask(fn) {
  queue.push(fn)
  channel.port2.postMessage(0)
}

const answers = {
  'plugin:path|resolve_directory': () => '/data',
  'plugin:dialog|open': () => dialogAnswers.shift() ?? null,
  'plugin:path|join': ({ paths }) => `${paths[0]}/${paths[1]}`,
  open_folder: ({ path }) => [...folders[path]],
  movefile_to: ({ filePath }) => {
    const slash = filePath.lastIndexOf('/')
    const list = folders[filePath.slice(0, slash)]
    const at = list.indexOf(filePath.slice(slash + 1))
    if (at < 0) throw '源文件不存在'
    list.splice(at, 1)
    return { success: true, message: filePath }
  },
}

window.__shell__ = {
  invoke(cmd, args) {
    return new Promise((resolve, reject) => {
      nextTask(() => {
        let value
        try {
          value = answers[cmd](args)
        } catch (error) {
          reject(error)
          return
        }
        if (cmd === 'open_folder') marks.listReplyAt = performance.now()
        resolve(value)
      })
    })
  },
  convertFileSrc: (path, protocol = 'asset') => `${protocol}://localhost/${encodeURIComponent(path)}`,
}
