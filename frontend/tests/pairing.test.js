import { describe, expect, it } from 'vitest'
import { baseName, pairShots, shotKeys } from '../src/pairing.js'

describe('baseName', () => {
  it.each([
    ['IMG_01.JPG', 'IMG_01'],
    ['a.b.arw', 'a.b'],
    ['.arw', ''],
    ['noext', ''],
    ['trailing.', 'trailing'],
  ])('%s gives "%s"', (name, want) => {
    expect(baseName(name)).toBe(want)
  })
})

describe('pairShots', () => {
  it.each([
    {
      what: 'image shots in order, then RAW-only shots',
      images: ['a.jpg', 'b.jpg'],
      raws: ['b.arw', 'c.arw'],
      want: [{ name: 'a', jpg: true }, { name: 'b', jpg: true, raw: true }, { name: 'c', raw: true }],
    },
    {
      what: 'base names differing in case stay apart',
      images: ['IMG_1.JPG'],
      raws: ['img_1.arw'],
      want: [{ name: 'IMG_1', jpg: true }, { name: 'img_1', raw: true }],
    },
    {
      what: 'duplicate image base names give two shots; the RAW marks the first',
      images: ['x.jpg', 'x.JPG'],
      raws: ['x.arw'],
      want: [{ name: 'x', jpg: true, raw: true }, { name: 'x', jpg: true }],
    },
    {
      what: 'a RAW name repeated marks the RAW-only shot appended before',
      images: [],
      raws: ['r.arw', 'r.ARW'],
      want: [{ name: 'r', raw: true }],
    },
    {
      what: 'missing lists count as empty',
      images: undefined,
      raws: null,
      want: [],
    },
    {
      what: 'names that would be object keys are plain names',
      images: ['__proto__.jpg', 'constructor.jpg'],
      raws: ['toString.arw', '__proto__.arw'],
      want: [
        { name: '__proto__', jpg: true, raw: true },
        { name: 'constructor', jpg: true },
        { name: 'toString', raw: true },
      ],
    },
  ])('$what', ({ images, raws, want }) => {
    expect(pairShots(images, raws)).toStrictEqual(want)
  })

  it('does not sort: the listing order is kept', () => {
    const shots = pairShots(['c.jpg', 'a.jpg', 'b.jpg'], ['z.arw', 'a.arw'])
    expect(shots.map((s) => s.name)).toEqual(['c', 'a', 'b', 'z'])
  })
})

describe('shotKeys', () => {
  it('gives every shot its own key, repeated base names included', () => {
    const shots = pairShots(['x.jpg', 'x.JPG', '.jpg', 'x.png', '.png'], ['x.arw', 'r.arw'])
    const keys = shotKeys(shots)
    expect(keys).toHaveLength(shots.length)
    expect(new Set(keys).size).toBe(shots.length)
  })

  it('keeps the keys of the shots that stay when a shot above them goes', () => {
    const images = ['a.jpg', 'b.jpg', 'b.JPG', 'c.jpg']
    const before = shotKeys(pairShots(images, ['b.arw', 'd.arw']))
    const after = shotKeys(pairShots(images.slice(1), ['b.arw', 'd.arw']))
    expect(after).toEqual(before.slice(1))
  })
})
