import { describe, expect, it } from 'vitest'
import { h, nextTick } from 'vue'
import { mount } from '@vue/test-utils'
import ShotList from '../src/ShotList.js'
import { shotKeys } from '../src/pairing.js'

// A shot is written "name", "name+raw" (image and RAW), "name~" (RAW only).
const parse = (text) =>
  text.split(' ').filter(Boolean).map((s) => {
    if (s.endsWith('~')) return { name: s.slice(0, -1), raw: true }
    if (s.endsWith('+raw')) return { name: s.slice(0, -4), jpg: true, raw: true }
    return { name: s, jpg: true }
  })

// The keys of the rows rendered, in the order they rendered.
let rendered = []

function mountList(text, currentIndex = 0) {
  const shots = parse(text)
  return mount(ShotList, {
    props: { shots, keys: shotKeys(shots), currentIndex },
    slots: {
      default: (row) => {
        rendered.push(row.rowKey)
        return h('div', { class: 'item', 'data-key': row.rowKey },
          `${row.name}${row.jpg ? ' jpg' : ''}${row.raw ? ' raw' : ''}${row.current ? ' *' : ''}`)
      },
    },
  })
}

async function update(wrapper, text, currentIndex = 0) {
  const shots = parse(text)
  await wrapper.setProps({ shots, keys: shotKeys(shots), currentIndex })
  await nextTick()
}

const items = (wrapper) => wrapper.findAll('.item')
const texts = (wrapper) => items(wrapper).map((i) => i.text())
const elementsByKey = (wrapper) => new Map(items(wrapper).map((i) => [i.attributes('data-key'), i.element]))

describe('ShotList', () => {
  // Each change: the rows shown after it, the rows rendered again or anew
  // (`rendered`), and every row that stayed keeps its element.
  const cases = [
    { name: 'a row removed in the middle', before: 'a b c d e', after: 'a b d e', changed: [] },
    { name: 'the first row removed', before: 'a b c', after: 'b c', current: 0, changed: ['b'] },
    { name: 'the last row removed', before: 'a b c', after: 'a b', changed: [] },
    { name: 'a row added', before: 'a c d', after: 'a b c d', changed: ['b'] },
    { name: 'rows added and removed far apart', before: 'a b c d e f', after: 'z a c d f g', changed: ['z', 'a', 'g'] },
    { name: 'an image shot becomes RAW-only at the end', before: 'a b+raw c d~', after: 'a c b~ d~', changed: ['b~'] },
    { name: 'two neighbours swap', before: 'a b c d', after: 'a c b d', changed: [] },
    { name: 'the mark moves down', before: 'a b c', after: 'a b c', current: 1, changed: ['a', 'b'] },
    { name: 'a repeated base name loses its first', before: 'x+raw y x', after: 'y x+raw', changed: ['y', 'x+raw'] },
    { name: 'all rows new', before: 'a b', after: 'c d', changed: ['c', 'd'] },
    { name: 'the list emptied', before: 'a b', after: '', changed: [] },
  ]
  for (const c of cases) {
    it(c.name, async () => {
      const wrapper = mountList(c.before)
      const before = elementsByKey(wrapper)
      rendered = []
      await update(wrapper, c.after, c.current ?? 0)
      const renderedAgain = [...rendered]

      expect(texts(wrapper)).toEqual(texts(mountList(c.after, c.current ?? 0)))
      expect(renderedAgain.sort()).toEqual(shotKeys(parse(c.changed.join(' '))).sort())
      const after = elementsByKey(wrapper)
      for (const [key, element] of after) {
        if (before.has(key)) expect(element).toBe(before.get(key))
      }
    })
  }
})
