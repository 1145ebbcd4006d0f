// The page's only door to the native side. The shell injects
// `window.__shell__` before any page script runs; tests install a fake one.

// Resolves with the command's reply or rejects with its error value. A missing
// shell interface becomes a rejection too, so callers handle one failure path.
export async function invoke(cmd, args = {}) {
  return window.__shell__.invoke(cmd, args)
}

// The local-file protocol URL of a full path; computed in the page, no call.
export function convertFileSrc(path, protocol = 'asset') {
  return window.__shell__.convertFileSrc(path, protocol)
}

// The shell's number for the application data folder.
const kAppDataDirectory = 14

export function appDataDir() {
  return invoke('plugin:path|resolve_directory', { directory: kAppDataDirectory })
}

// Resolves with the chosen path, or with nothing when the user cancels.
export function openDialog(options) {
  return invoke('plugin:dialog|open', { options })
}

export function joinPath(folder, fileName) {
  return invoke('plugin:path|join', { paths: [folder, fileName] })
}

export function openFolder(path, ext) {
  return invoke('open_folder', { path, ext })
}

export function moveFileTo(filePath) {
  return invoke('movefile_to', { filePath })
}
