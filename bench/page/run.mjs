// Page benchmarks; prints each figure next to a baseline measured in the same run.
//  1. Pairing 20,000 image names with 20,000 RAW names, against one pass that
//     only takes the base names (the least any pairing has to do). No goal.
//  2. In headless Chromium, the real page: from the key to the updated list
//     laid out, after "j" and after ArrowDown, at 5,000 shots against the same
//     at 50 shots, in alternating rounds. What grows with the list is the
//     page's own work (script, style, layout); Chromium is not the engine the
//     application runs on, so bench_startup measures the same in the real
//     window. Goal: "j" at 5,000 at most 1.5 times "j" at 50.
// Usage: node bench/page/run.mjs   (needs frontend/node_modules; ROUNDS=n, VERBOSE=1)
import { spawn } from 'node:child_process'
import { mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { createServer } from 'node:http'
import { loadavg, tmpdir } from 'node:os'
import { extname, join } from 'node:path'
import { fileURLToPath, pathToFileURL } from 'node:url'

const here = fileURLToPath(new URL('.', import.meta.url))
const pageDir = join(here, '../../frontend')
const fromPage = (file) => import(pathToFileURL(join(pageDir, file)).href)

const { baseName, pairShots } = await fromPage('src/pairing.js')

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

function pairingBench() {
  const n = 20000
  const images = Array.from({ length: n }, (_, i) => `IMG_${i}.jpg`)
  // Half pair with an image, half are RAW-only; shuffled so order matters.
  const raws = Array.from({ length: n }, (_, i) => `IMG_${(i * 7919) % (2 * n)}.ARW`.replace('.ARW', '.arw'))
  const baseline = timeMedian(() => {
    const out = []
    for (const f of images) out.push(baseName(f))
    for (const f of raws) out.push(baseName(f))
    return out
  })
  const pairing = timeMedian(() => pairShots(images, raws))
  console.log(
    `pairing ${n} + ${n} names: ${pairing.toFixed(2)} ms; base names only: ${baseline.toFixed(2)} ms; ` +
      `ratio ${(pairing / baseline).toFixed(2)} (no goal; load average ${load()})`,
  )
}

async function buildBenchPage(outDir) {
  const { build } = await fromPage('node_modules/vite/dist/node/index.js')
  const { default: vue } = await fromPage('node_modules/@vitejs/plugin-vue/dist/index.mjs')
  await build({
    root: here,
    configFile: false,
    logLevel: 'warn',
    plugins: [vue()],
    build: { outDir, emptyOutDir: true, chunkSizeWarningLimit: 4096 },
  })
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' }

function serve(dir, onResult) {
  const server = createServer((req, res) => {
    if (req.method === 'POST' && req.url === '/result') {
      let body = ''
      req.on('data', (c) => (body += c))
      req.on('end', () => {
        res.end('ok')
        onResult(JSON.parse(body))
      })
      return
    }
    const path = req.url === '/' ? '/index.html' : req.url.split('?')[0]
    try {
      const data = readFileSync(join(dir, path))
      res.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream' })
      res.end(data)
    } catch {
      res.writeHead(404)
      res.end()
    }
  })
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)))
}

async function pageBench() {
  const outDir = mkdtempSync(join(tmpdir(), 'tc-page-bench-'))
  const profile = mkdtempSync(join(tmpdir(), 'tc-page-bench-profile-'))
  let browser
  let server
  try {
    await buildBenchPage(outDir)
    const loadBefore = load()
    let settle
    const result = new Promise((resolve) => (settle = resolve))
    server = await serve(outDir, settle)
    const url = `http://127.0.0.1:${server.address().port}/index.html?rounds=${process.env.ROUNDS ?? 12}`
    browser = spawn('/usr/bin/chromium', [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`, '--window-size=800,600', url,
    ], { stdio: 'ignore' })
    const timeout = new Promise((_, reject) => setTimeout(() => reject(new Error('no result within 300 s')), 300000).unref())
    const r = await Promise.race([result, timeout])
    if (r.error) throw new Error(r.error)
    if (process.env.VERBOSE) console.log(JSON.stringify(r))
    const { many, baseline } = r
    console.log(
      `page in headless Chromium, median of ${r.rounds} rounds (load average ${loadBefore} before, ${load()} after):`,
    )
    for (const [label, key] of [['key "j" to the list laid out', 'reload'], ['  of which listing reply to laid out', 'afterReply'], ['ArrowDown to the next row marked', 'arrow']]) {
      console.log(`  ${label}: ${r.shots} shots ${many[key].toFixed(1)} ms, ${r.few} shots ${baseline[key].toFixed(1)} ms`)
    }
    const ratio = many.reload / baseline.reload
    console.log(`ratio "j" at ${r.shots} / "j" at ${r.few}: ${ratio.toFixed(2)} (goal <= 1.5) ${ratio <= 1.5 ? 'met' : 'NOT met'}`)
    console.log(`ratio ArrowDown at ${r.shots} / at ${r.few}: ${(many.arrow / baseline.arrow).toFixed(2)} (no goal)`)
  } finally {
    if (browser && browser.exitCode === null) browser.kill('SIGTERM')
    server?.close()
    rmSync(outDir, { recursive: true, force: true })
    // Chromium may still hold its profile for a moment after the signal.
    setTimeout(() => rmSync(profile, { recursive: true, force: true }), 500)
  }
}

pairingBench()
await pageBench()
