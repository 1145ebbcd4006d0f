// A stand-in for the shell script interface, shared by the page tests and
// the screenshot tool: it records every invocation and answers
// from a small in-memory file system. Options: `folders` (path to names),
// `dialog` (the folder chooser's answers, in order), `dataDir` (the data
// folder), `deliver` (runs each answer; the default answers at once), `onReply(cmd)` (called as
// a success is handed over) and `fileSrc` (replaces convertFileSrc).
// `hold(cmd)` keeps the next calls of a command pending until the test
// releases them, to play out overlaps.
export function createFakeShell({
  folders = {},
  dialog = [],
  dataDir = '/home/me/.local/share/org.tessaray.corvelle',
  deliver = (answer) => answer(),
  onReply = () => {},
  fileSrc = null,
} = {}) {
  const files = Object.fromEntries(Object.entries(folders).map(([k, v]) => [k, [...v]]))
  const dialogAnswers = [...dialog]
  const calls = []
  const held = new Set()
  const pending = []
  const failing = new Map()

  const answer = {
    'plugin:path|resolve_directory': () => dataDir,
    'plugin:dialog|open': () => dialogAnswers.shift() ?? null,
    'plugin:path|join': ({ paths }) => `${paths[0]}/${paths[1]}`,
    open_folder: ({ path, ext }) => {
      if (!(path in files)) throw '文件夹打开错误！'
      return files[path].filter((n) => n.toLowerCase().endsWith(`.${ext}`))
    },
    movefile_to: ({ filePath }) => {
      const slash = filePath.lastIndexOf('/')
      const folder = filePath.slice(0, slash)
      const name = filePath.slice(slash + 1)
      const list = files[folder]
      const at = list ? list.indexOf(name) : -1
      if (at < 0) throw '源文件不存在'
      list.splice(at, 1)
      return { success: true, message: `${filePath} moved` }
    },
  }

  const run = (cmd, args) => {
    const fail = failing.get(cmd)
    if (fail && fail(args)) throw `${cmd} failed`
    if (!answer[cmd]) throw `Command ${cmd} not found`
    const value = answer[cmd](args)
    onReply(cmd)
    return value
  }

  return {
    calls,
    files,
    dialog: dialogAnswers,
    invoke(cmd, args) {
      calls.push([cmd, structuredClone(args)])
      if (!held.has(cmd)) {
        return new Promise((resolve, reject) =>
          deliver(() => {
            try {
              resolve(run(cmd, args))
            } catch (error) {
              reject(error)
            }
          }),
        )
      }
      return new Promise((resolve, reject) => {
        pending.push({ cmd, args, settle: () => Promise.resolve().then(() => run(cmd, args)).then(resolve, reject) })
      })
    },
    convertFileSrc(path, protocol = 'asset') {
      return (fileSrc && fileSrc(path, protocol)) || `${protocol}://localhost/${encodeURIComponent(path)}`
    },
    // Test controls.
    hold(cmd) {
      held.add(cmd)
    },
    pending,
    failWhen(cmd, predicate = () => true) {
      failing.set(cmd, predicate)
    },
    commands() {
      return calls.map(([cmd]) => cmd)
    },
    clear() {
      calls.length = 0
    },
  }
}

// Creates the stand-in and puts it where the page looks for the shell.
export function installFakeShell(options) {
  const shell = createFakeShell(options)
  window.__shell__ = shell
  return shell
}
