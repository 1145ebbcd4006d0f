// Screenshot stand-in for the shell script interface (the page tests' fake
// shell, copied beside it): a few shots in two folders. A module that runs
// before the page's bundle; it then picks both folders and steps to the second
// shot the way a user would, so the picture shows a filled list.
import { installFakeShell } from './fake-shell.js'

installFakeShell({
  folders: {
    '/shots/jpg': ['DSC_0001.jpg', 'DSC_0002.jpg', 'DSC_0003.jpg', 'DSC_0005.jpg', 'DSC_0006.jpg'],
    '/shots/raw': ['DSC_0002.arw', 'DSC_0003.arw', 'DSC_0004.arw', 'DSC_0006.arw'],
  },
  dialog: ['/shots/jpg', '/shots/raw'],
  dataDir: '/root/.local/share/org.tessaray.corvelle',
  // The one picture the static server has stands in for every existing image file.
  fileSrc: (path) => (/\/shots\/jpg\/DSC_000[12356]\.jpg$/.test(path) ? '/preview.jpg' : null),
})

const later = (ms) => new Promise((resolve) => setTimeout(resolve, ms))
window.addEventListener('load', async () => {
  await later(100)
  const buttons = document.querySelectorAll('.row .btn')
  buttons[0].click()
  await later(100)
  buttons[1].click()
  await later(100)
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', cancelable: true }))
})
