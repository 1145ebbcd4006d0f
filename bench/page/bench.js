// Runs in the browser: the real page (main.js), driven like a user, timed from
// the key to the list patched and laid out, at SHOTS and at FEW shots in
// alternating order.
import { FEW, SHOTS, contents, dialogAnswers, folders, marks, nextTask } from './bench-shell.js'
import '../../frontend/src/main.js'

const ROUNDS = Math.max(1, Number(new URLSearchParams(location.search).get('rounds') ?? 12))
const yieldTask = () => new Promise((resolve) => nextTask(resolve))

async function until(condition) {
  for (let spins = 0; !condition(); spins++) {
    if (spins > 1e6) throw new Error('page never reached the expected state')
    await yieldTask()
  }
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

// One round at `shots` shots: the folder opened afresh, then "j" on the first
// shot (join, move, reload: every row below moves up one) and ArrowDown (one
// row loses the mark, the next one gets it), each timed from the key.
async function round(folder, shots, out) {
  await pickImageFolder('/empty')
  await until(() => items().length === 0)
  folders[folder] = [...contents[folder]]
  await settle()
  await pickImageFolder(folder)
  await until(() => items().length === shots)
  await settle()

  let start = performance.now()
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'j', cancelable: true }))
  let done = await until(() => items().length === shots - 1 && firstName() === 'DSC_00001')
  out.reload.push(done - start)
  out.afterReply.push(done - marks.listReplyAt)

  await settle()
  start = performance.now()
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', cancelable: true }))
  done = await until(() => items()[1].classList.contains('item-curr'))
  out.arrow.push(done - start)
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', cancelable: true }))
}

async function run() {
  await until(() => document.querySelector('.row .btn'))
  const sizes = { [SHOTS]: ['/shots', SHOTS], [FEW]: ['/few', FEW] }
  const samples = Object.fromEntries(Object.keys(sizes).map((k) => [k, { reload: [], afterReply: [], arrow: [] }]))
  for (let r = 0; r < ROUNDS; r++) {
    // Alternating which size goes first keeps drift from favouring either.
    const order = r % 2 ? [FEW, SHOTS] : [SHOTS, FEW]
    for (const size of order) await round(...sizes[size], samples[size])
  }
  // The first rounds warm the engine up.
  const warm = Math.min(2, ROUNDS - 1)
  const figures = (s) => Object.fromEntries(Object.entries(s).map(([k, xs]) => [k, median(xs.slice(warm))]))
  return {
    shots: SHOTS,
    few: FEW,
    rounds: ROUNDS - warm,
    many: figures(samples[SHOTS]),
    baseline: figures(samples[FEW]),
    samples,
  }
}

run().then(
  (result) => fetch('/result', { method: 'POST', body: JSON.stringify(result) }),
  (error) => fetch('/result', { method: 'POST', body: JSON.stringify({ error: String(error) }) }),
)
