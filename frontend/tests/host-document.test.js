import { readFileSync } from 'node:fs'
import { resolve } from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

const html = readFileSync(resolve(import.meta.dirname, '../index.html'), 'utf8')
const inline = html.match(/<script>([\s\S]*?)<\/script>/)[1]

describe('host document inline script', () => {
  beforeAll(() => {
    // Run the text exactly as the document holds it.
    new Function(inline)()
  })

  const dispatch = (event) => {
    document.body.dispatchEvent(event)
    return event.defaultPrevented
  }

  it('prevents the context menu', () => {
    expect(dispatch(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))).toBe(true)
  })

  it.each([
    ...Array.from({ length: 11 }, (_, i) => [`F${i + 1}`, true]),
    ['F12', false],
    ['F1 ', false],
    ['F111', false],
    ['f5', false],
    ['j', false],
    ['ArrowDown', false],
  ])('keydown %j prevented: %s', (key, prevented) => {
    expect(dispatch(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }))).toBe(prevented)
  })

  it('carries its two comments and is the body\'s first child, before #app', () => {
    expect(inline).toContain('// 禁止鼠标右键')
    expect(inline).toContain('// 禁止功能键')
    expect(inline.indexOf('禁止鼠标右键')).toBeLessThan(inline.indexOf('contextmenu'))
    expect(html).toMatch(/<body>\s*<script>[\s\S]*<\/script>\s*<div id="app"><\/div>/)
    expect(html).not.toMatch(/%[A-Z_]+%/)
  })
})
