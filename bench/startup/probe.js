// Bench instrumentation, loaded only by the bench's copy of the page (served
// through the test-page hook): times the phases of each "j" and ArrowDown on
// the page's clock (epoch milliseconds). F12 hands the results to the bench
// as the title of a folder dialog, the one text the window shows outside.
const clock = () => performance.timeOrigin + performance.now()
const runs = []
let run = null

// The shell's bridge calls fetch() by its global name at each call.
const pageFetch = window.fetch
window.fetch = (url, init) => {
  const call = run && [String(url).split('/').pop().split('?')[0], clock()]
  if (call) run.calls.push(call)
  const answer = pageFetch(url, init)
  if (call) {
    answer.then((r) => r.clone().arrayBuffer()).finally(() => {
      call.push(clock())
      if (call[0] === 'open_folder') run.replied = true
    })
  }
  return answer
}

performance.setResourceTimingBufferSize?.(1000000)
const resources = []
new PerformanceObserver((list) => {
  for (const e of list.getEntries()) {
    resources.push({ name: e.name, start: performance.timeOrigin + e.startTime, end: performance.timeOrigin + e.responseEnd })
  }
}).observe({ type: 'resource', buffered: true })

// A computed colour brings the whole page's style up to date, not its layout.
function styleOnly(r, name) {
  const start = clock()
  void getComputedStyle(document.body).color
  r[name] = clock() - start
}

// The first read that forces layout during the update (the library's
// scrollbar reads its sizes when it updates) marks the end of Vue's own work.
for (const name of ['scrollHeight', 'clientHeight', 'offsetHeight']) {
  const proto = name === 'offsetHeight' ? HTMLElement.prototype : Element.prototype
  const get = Object.getOwnPropertyDescriptor(proto, name).get
  Object.defineProperty(proto, name, {
    configurable: true,
    get() {
      if (!run || run.layoutStart || run.patched || !run.replied) return get.call(this)
      run.layoutStart = clock()
      styleOnly(run, 'forcedStyle')
      const value = get.call(this)
      run.layoutEnd = clock()
      return value
    },
  })
}

// The first mutation callback after the key: Vue has patched the DOM. Layout
// is then forced to time it apart from the frame.
new MutationObserver(() => {
  if (!run || run.patched) return
  run.patched = clock()
  styleOnly(run, 'patchStyle')
  document.querySelector('.list')?.getBoundingClientRect()
  void document.body.offsetHeight
  run.laidOut = clock()
  // The page's next rendering update: the wait for it is part of the frame.
  const r = run
  requestAnimationFrame(() => { r.rendering = clock() })
}).observe(document, { subtree: true, childList: true, attributes: true, characterData: true })

window.addEventListener('keydown', (event) => {
  if (event.key === 'j' || event.key === 'ArrowDown') {
    run = { key: event.key, t: clock(), calls: [], replied: event.key === 'ArrowDown' }
    runs.push(run)
  } else if (event.key === 'F12') {
    report()
  }
}, true)

function report() {
  for (const r of runs) {
    const after = resources.filter((e) => e.start >= r.t - 1)
    const picture = after.find((e) => e.name.startsWith('asset:'))
    r.picture = picture ? [picture.start, picture.end] : null
  }
  const text = 'TCPROBE ' + JSON.stringify(runs)
  runs.length = 0
  window.__shell__.invoke('plugin:dialog|open', { options: { multiple: false, directory: true, defaultPath: '/', title: text } })
}
