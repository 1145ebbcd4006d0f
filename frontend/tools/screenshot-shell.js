// Screenshot stand-in for the shell script interface: a few shots in two folders.
// Loaded before the page's bundle; it then picks both folders and steps to the
// second shot the way a user would, so the picture shows a filled list.
;(function () {
  var folders = {
    '/shots/jpg': ['DSC_0001.jpg', 'DSC_0002.jpg', 'DSC_0003.jpg', 'DSC_0005.jpg', 'DSC_0006.jpg'],
    '/shots/raw': ['DSC_0002.arw', 'DSC_0003.arw', 'DSC_0004.arw', 'DSC_0006.arw'],
  }
  var dialog = ['/shots/jpg', '/shots/raw']
  var answers = {
    'plugin:path|resolve_directory': function () { return '/root/.local/share/org.tessaray.corvelle' },
    'plugin:dialog|open': function () { return dialog.shift() || null },
    'plugin:path|join': function (a) { return a.paths[0] + '/' + a.paths[1] },
    open_folder: function (a) {
      return (folders[a.path] || []).filter(function (n) { return n.toLowerCase().endsWith('.' + a.ext) })
    },
    movefile_to: function (a) { return { success: true, message: a.filePath } },
  }
  window.__shell__ = {
    invoke: function (cmd, args) {
      return new Promise(function (resolve, reject) {
        var answer = answers[cmd]
        answer ? resolve(answer(args)) : reject('Command ' + cmd + ' not found')
      })
    },
    convertFileSrc: function (path, protocol) {
      // The one picture the static server has stands in for every existing image file.
      if (/\/shots\/jpg\/DSC_000[12356]\.jpg$/.test(path)) return '/preview.jpg'
      return (protocol || 'asset') + '://localhost/' + encodeURIComponent(path)
    },
  }
  function later(ms) { return new Promise(function (r) { setTimeout(r, ms) }) }
  window.addEventListener('load', async function () {
    await later(100)
    var buttons = document.querySelectorAll('.row .btn')
    buttons[0].click()
    await later(100)
    buttons[1].click()
    await later(100)
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', cancelable: true }))
  })
})()
