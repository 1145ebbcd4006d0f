// A stand-in for the shell script interface: records every invocation and
// answers from a small in-memory file system. `hold(cmd)` keeps the next calls
// of a command pending until the test releases them, to play out overlaps.
export function installFakeShell({ folders = {}, dialog = [] } = {}) {
  const files = Object.fromEntries(Object.entries(folders).map(([k, v]) => [k, [...v]]))
  const dialogAnswers = [...dialog]
  const calls = []
  const held = new Set()
  const pending = []
  const failing = new Map()

  const answer = {
    'plugin:path|resolve_directory': () => '/home/me/.local/share/org.tessaray.corvelle',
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

  const shell = {
    calls,
    files,
    invoke(cmd, args) {
      calls.push([cmd, structuredClone(args)])
      const run = () => {
        const fail = failing.get(cmd)
        if (fail && fail(args)) throw `${cmd} failed`
        if (!answer[cmd]) throw `Command ${cmd} not found`
        return answer[cmd](args)
      }
      if (!held.has(cmd)) {
        return new Promise((resolve) => resolve(run()))
      }
      return new Promise((resolve, reject) => {
        pending.push({ cmd, args, settle: () => Promise.resolve().then(run).then(resolve, reject) })
      })
    },
    convertFileSrc(path, protocol = 'asset') {
      return `${protocol}://localhost/${encodeURIComponent(path)}`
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
  window.__shell__ = shell
  return shell
}
