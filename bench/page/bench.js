// Runs in the browser: the real page (main.js), driven like a user, timed from
// the listing reply to the list patched and laid out.
import { SHOTS, allNames, dialogAnswers, folders, marks, nextTask } from './bench-shell.js'
import '../../frontend/src/main.js'

const ROUNDS = Math.max(1, Number(new URLSearchParams(location.search).get('rounds') ?? 12))
const yieldTask = () => new Promise((resolve) => nextTask(resolve))

async function until(condition) {
  for (let spins = 0; !condition(); spins++) {
    if (spins > 1e6) throw new Error('page never reached the expected state')
    await yieldTask()
  }
  marks.patchedAt = performance.now()
  // Style and layout of the whole list, as the next frame would need them.
  document.querySelector('.list').getBoundingClientRect()
  document.body.offsetHeight
  return performance.now()
}

// Lets frames, observers and collection from the last step run before the next
// one starts, as they would between a user's key presses.
const settle = () =>
  new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 250))))

const items = () => document.getElementsByClassName('item')
const firstName = () => items()[0]?.querySelector('.name').textContent

async function pickImageFolder(path) {
  dialogAnswers.push(path)
  document.querySelectorAll('.row .btn')[0].click()
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]

async function run() {
  await until(() => document.querySelector('.row .btn'))
  const render = []
  const reload = []
  const arrow = []
  const patch = []
  for (let round = 0; round < ROUNDS; round++) {
    await pickImageFolder('/empty')
    await until(() => items().length === 0)
    folders['/shots'] = [...allNames]
    await settle()

    // One render of the full list, from an empty one.
    await pickImageFolder('/shots')
    let done = await until(() => items().length === SHOTS)
    render.push(done - marks.listReplyAt)
    patch.push(marks.patchedAt - marks.listReplyAt)

    await settle()
    // "j" on the first shot: join, move, reload; every row below moves up one.
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'j', cancelable: true }))
    done = await until(() => items().length === SHOTS - 1 && firstName() === 'DSC_00001')
    reload.push(done - marks.listReplyAt)

    await settle()
    // ArrowDown: one row loses the mark, the next one gets it.
    const start = performance.now()
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', cancelable: true }))
    done = await until(() => items()[1].classList.contains('item-curr'))
    arrow.push(done - start)
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', cancelable: true }))
  }
  // The first rounds warm the engine up.
  const warm = Math.min(2, ROUNDS - 1)
  const figure = (xs) => median(xs.slice(warm))
  return {
    shots: SHOTS,
    rounds: ROUNDS - warm,
    render: figure(render),
    renderScriptOnly: figure(patch),
    reload: figure(reload),
    arrow: figure(arrow),
    samples: { render, reload, arrow },
  }
}

run().then(
  (result) => fetch('/result', { method: 'POST', body: JSON.stringify(result) }),
  (error) => fetch('/result', { method: 'POST', body: JSON.stringify({ error: String(error) }) }),
)
