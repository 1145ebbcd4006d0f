// Page benchmark: pairing 20,000 image names with 20,000 RAW names, against
// one pass that only takes the base names (the least any pairing has to do).
// No goal: it shows what pairShots adds over that pass.
// The page's list after a key press is timed in the real window, in WebKit,
// by bench_startup, against the same key at 50 shots and against the
// engine's own floor.
// Usage: node bench/page/run.mjs
import { loadavg } from 'node:os'
import { join } from 'node:path'
import { fileURLToPath, pathToFileURL } from 'node:url'

const here = fileURLToPath(new URL('.', import.meta.url))
const { baseName, pairShots } = await import(pathToFileURL(join(here, '../../frontend/src/pairing.js')).href)

const load = () => loadavg().map((x) => x.toFixed(1)).join('/')

function timeMedian(fn, runs = 21) {
  const times = []
  for (let i = 0; i < runs; i++) {
    const start = performance.now()
    fn()
    times.push(performance.now() - start)
  }
  return times.sort((a, b) => a - b)[runs >> 1]
}

const n = 20000
const images = Array.from({ length: n }, (_, i) => `IMG_${i}.jpg`)
// Half pair with an image, half are RAW-only; shuffled so order matters.
const raws = Array.from({ length: n }, (_, i) => `IMG_${(i * 7919) % (2 * n)}.arw`)
const loadBefore = load()
const baseline = timeMedian(() => {
  const out = []
  for (const f of images) out.push(baseName(f))
  for (const f of raws) out.push(baseName(f))
  return out
})
const pairing = timeMedian(() => pairShots(images, raws))
console.log(
  `pairing ${n} + ${n} names, median of 21: ${pairing.toFixed(2)} ms; base names only: ${baseline.toFixed(2)} ms; ` +
    `ratio ${(pairing / baseline).toFixed(2)} (no goal; load average ${loadBefore} before, ${load()} after)`,
)
