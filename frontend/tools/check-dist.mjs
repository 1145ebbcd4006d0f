// Builds the page twice into fresh folders and checks what the shell relies on:
// exactly the six files under their fixed names, the same bytes both times (their
// hashes go into the content security policy), the host document's order, no
// run-time code generation in the bundle, and the style sheet's rule order.
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, relative } from 'node:path'
import { fileURLToPath } from 'node:url'
import { build } from 'vite'

const pageDir = fileURLToPath(new URL('..', import.meta.url))
const expected = [
  'assets/index-BOqSATRK.js',
  'assets/index-BPjxvANe.css',
  'index.html',
  'logo.svg',
  'skm.jpg',
  'vite.svg',
]

function filesOf(dir) {
  const out = []
  const walk = (d) => {
    for (const name of readdirSync(d)) {
      const full = join(d, name)
      if (statSync(full).isDirectory()) walk(full)
      else out.push(relative(dir, full).split('\\').join('/'))
    }
  }
  walk(dir)
  return out.sort()
}

const failures = []
const check = (ok, what) => {
  if (!ok) failures.push(what)
}

const outDirs = []
try {
  for (let i = 0; i < 2; i++) {
    const outDir = mkdtempSync(join(tmpdir(), 'tc-dist-'))
    outDirs.push(outDir)
    await build({ root: pageDir, logLevel: 'warn', build: { outDir, emptyOutDir: true } })
  }
  const [a, b] = outDirs
  check(JSON.stringify(filesOf(a)) === JSON.stringify(expected), `files: ${filesOf(a).join(', ')}`)
  for (const f of expected) {
    check(readFileSync(join(a, f)).equals(readFileSync(join(b, f))), `${f} differs between two builds`)
  }

  const html = readFileSync(join(a, 'index.html'), 'utf8')
  const order = [
    '<html lang="en">',
    '<meta charset="UTF-8" />',
    '<link rel="icon" type="image/svg+xml" href="/vite.svg" />',
    '<title>',
    '<script type="module" crossorigin src="/assets/index-BOqSATRK.js"></script>',
    '<link rel="stylesheet" crossorigin href="/assets/index-BPjxvANe.css">',
    '<body>',
    '<script>',
    '// 禁止鼠标右键',
    '// 禁止功能键',
    '</script>',
    '<div id="app"></div>',
  ]
  let at = 0
  for (const piece of order) {
    const found = html.indexOf(piece, at)
    check(found >= 0, `index.html: "${piece}" missing or out of order`)
    if (found >= 0) at = found + piece.length
  }
  check(!html.includes('viewport'), 'index.html has a viewport element')
  check((html.match(/<script/g) ?? []).length === 2, 'index.html: expected exactly two scripts')

  const js = readFileSync(join(a, 'assets/index-BOqSATRK.js'), 'utf8')
  check(!/new Function\s*\(/.test(js), 'bundle uses new Function')
  check(!/\beval\s*\(/.test(js), 'bundle uses eval')
  check(!/\bimport\s*\(/.test(js), 'bundle has a dynamic import')

  const css = readFileSync(join(a, 'assets/index-BPjxvANe.css'), 'utf8')
  const library = css.indexOf('.el-button{')
  const universal = css.search(/\*\{[^}]*user-select:none/)
  const scoped = css.search(/\.container\[data-v-/)
  check(library >= 0 && universal > library, 'style sheet: the * rule must follow the library rules')
  check(scoped > universal, 'style sheet: the component rules must follow the * rule')
} finally {
  for (const d of outDirs) rmSync(d, { recursive: true, force: true })
}

if (failures.length) {
  for (const f of failures) console.error(`FAIL ${f}`)
  process.exit(1)
}
console.log(`dist check: ${expected.length} files, two builds byte-identical`)
