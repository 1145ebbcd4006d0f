import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import ElementPlus from 'element-plus'
import App from '../src/App.vue'
import { installFakeShell } from './fake-shell.js'

const appData = '/home/me/.local/share/org.tessaray.corvelle'
let wrapper

function mountApp(shellSetup) {
  const shell = installFakeShell(shellSetup)
  wrapper = mount(App, { global: { plugins: [ElementPlus] }, attachTo: document.body })
  return shell
}

afterEach(() => {
  wrapper?.unmount()
  wrapper = undefined
  document.body.innerHTML = ''
  delete window.__shell__
})

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {})
  vi.spyOn(console, 'error').mockImplementation(() => {})
})

const pickButtons = () => wrapper.findAll('.row .btn')
async function pick(kind) {
  await pickButtons()[kind === 'jpg' ? 0 : 1].trigger('click')
  await flushPromises()
}
function press(key, init = {}) {
  const event = new KeyboardEvent('keydown', { key, cancelable: true, ...init })
  window.dispatchEvent(event)
  return event
}
async function pressAndSettle(key, init) {
  const event = press(key, init)
  await flushPromises()
  return event
}
const rows = () =>
  wrapper.findAll('.item').map((item) => ({
    name: item.find('.name').text(),
    tags: item.findAll('.el-tag').map((t) => `${t.classes().includes('el-tag--success') ? 'success' : 'primary'}:${t.text()}`),
    current: item.classes().includes('item-curr'),
  }))
const names = () => rows().map((r) => r.name)
const currentRow = () => rows().findIndex((r) => r.current)
const fileNameBar = () => wrapper.find('.filename .text').text()
const buttonTexts = () => wrapper.findAll('.operate .el-button').map((b) => b.text())
// The preview takes a new address once the frame after the list's update is
// done: after two animation frames.
const framesPerWait = 2
async function afterFrame() {
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve))))
  await flushPromises()
}
const previewSrc = () => wrapper.find('.preview img').attributes('src')
const moves = (shell) => shell.calls.filter(([c]) => c === 'movefile_to').map(([, a]) => a.filePath)

describe('start', () => {
  it('shows empty folder fields, default button texts, and invokes nothing', async () => {
    const shell = mountApp()
    await flushPromises()
    expect(shell.calls).toEqual([])
    const inputs = wrapper.findAll('.row .el-input input')
    expect(inputs.map((i) => i.attributes('placeholder'))).toEqual(['请选择目录', '请选择目录'])
    expect(inputs.every((i) => i.element.disabled)).toBe(true)
    expect(pickButtons().map((b) => b.text())).toEqual(['选择目录', '选择目录'])
    expect(buttonTexts()).toEqual(['【 J 】 删除 jpg', '【 R 】 删除 arw', '【 A 】 删除 jpg & arw'])
    expect(wrapper.find('.skm').text()).toBe('欢迎打赏')
    expect(wrapper.find('.skm b').exists()).toBe(true)
    expect(rows()).toEqual([])
    expect(fileNameBar()).toBe('')
  })

  it('shows the failure placeholder when the preview cannot load', async () => {
    mountApp()
    await flushPromises()
    await wrapper.find('.preview img').trigger('error')
    expect(wrapper.find('.preview').text()).toBe('FAILED')
  })
})

describe('folder picking', () => {
  const folders = { '/img': ['a.jpg', 'b.jpg', 'notes.txt'], '/raw': ['b.arw', 'c.arw'], '/img2': ['z.jpg'] }

  it('resolves the data folder, opens the dialog there, then lists the chosen folder', async () => {
    const shell = mountApp({ folders, dialog: ['/img', '/raw'] })
    await pick('jpg')
    await pick('raw')
    const dialogOptions = (p) => ({ options: { multiple: false, directory: true, defaultPath: p, title: '选择存储文件夹' } })
    expect(shell.calls.filter(([c]) => c !== 'plugin:path|join')).toEqual([
      ['plugin:path|resolve_directory', { directory: 14 }],
      ['plugin:dialog|open', dialogOptions(appData)],
      ['open_folder', { path: '/img', ext: 'jpg' }],
      ['plugin:path|resolve_directory', { directory: 14 }],
      ['plugin:dialog|open', dialogOptions(appData)],
      ['open_folder', { path: '/raw', ext: 'arw' }],
    ])
    expect(wrapper.findAll('.row .el-input input').map((i) => i.element.value)).toEqual(['/img', '/raw'])
    expect(rows()).toEqual([
      { name: 'a', tags: ['primary:jpg'], current: true },
      { name: 'b', tags: ['primary:jpg', 'success:arw'], current: false },
      { name: 'c', tags: ['success:arw'], current: false },
    ])

    // A second pick starts at the folder already chosen.
    shell.clear()
    await pick('jpg')
    expect(shell.calls[1]).toEqual(['plugin:dialog|open', dialogOptions('/img')])
  })

  it.each([null, ''])('cancelling (%j) changes nothing after resolving the data folder', async (answer) => {
    const shell = mountApp({ folders, dialog: ['/img', answer] })
    await pick('jpg')
    shell.clear()
    await pick('jpg')
    expect(shell.commands()).toEqual(['plugin:path|resolve_directory', 'plugin:dialog|open'])
    expect(names()).toEqual(['a', 'b'])
  })

  it('stops before the dialog when the data folder cannot be resolved', async () => {
    const shell = mountApp({ folders, dialog: ['/img'] })
    shell.failWhen('plugin:path|resolve_directory')
    await pick('jpg')
    expect(shell.commands()).toEqual(['plugin:path|resolve_directory'])
    expect(console.error).toHaveBeenCalledWith('plugin:path|resolve_directory failed')
    expect(wrapper.text()).not.toContain('failed')
  })

  it('keeps the new folder and the previous list when the listing fails', async () => {
    const shell = mountApp({ folders, dialog: ['/img', '/gone'] })
    await pick('jpg')
    await pick('jpg')
    expect(shell.calls.filter(([c]) => c === 'open_folder').at(-1)).toEqual(['open_folder', { path: '/gone', ext: 'jpg' }])
    expect(wrapper.findAll('.row .el-input input')[0].element.value).toBe('/gone')
    expect(names()).toEqual(['a', 'b'])
    expect(console.error).toHaveBeenCalledWith('文件夹打开错误！')
  })

  it('keeps the position past the end of a shorter list', async () => {
    const many = Array.from({ length: 10 }, (_, i) => `s${i}.jpg`)
    mountApp({ folders: { '/many': many, '/few': ['x.jpg', 'y.jpg', 'z.jpg'] }, dialog: ['/many', '/few'] })
    await pick('jpg')
    await wrapper.findAll('.item')[8].trigger('click')
    expect(currentRow()).toBe(8)
    await pick('jpg')
    expect(names()).toEqual(['x', 'y', 'z'])
    expect(currentRow()).toBe(-1)
    expect(fileNameBar()).toBe('')
    await pressAndSettle('ArrowDown')
    expect(currentRow()).toBe(-1)
    for (let i = 0; i < 5; i++) await pressAndSettle('ArrowUp')
    expect(currentRow()).toBe(-1)
    await pressAndSettle('ArrowUp')
    expect(currentRow()).toBe(2)
    expect(fileNameBar()).toBe('z')
  })
})

describe('list and preview', () => {
  it('a click makes the row current and logs the position and the shots', async () => {
    mountApp({ folders: { '/img': ['a.jpg', 'b.jpg'] }, dialog: ['/img'] })
    await pick('jpg')
    await wrapper.findAll('.item')[1].trigger('click')
    expect(currentRow()).toBe(1)
    expect(fileNameBar()).toBe('b')
    expect(console.log).toHaveBeenCalledWith(1)
    expect(console.log).toHaveBeenCalledWith([{ name: 'a', jpg: true }, { name: 'b', jpg: true }])
  })

  it('after a move, rows show the new list in order and a click selects the row\'s new position', async () => {
    const shell = mountApp({ folders: { '/img': ['a.jpg', 'b.jpg', 'c.jpg', 'd.jpg'] }, dialog: ['/img'] })
    await pick('jpg')
    await pressAndSettle('j')
    expect(moves(shell)).toEqual(['/img/a.jpg'])
    expect(rows()).toEqual([
      { name: 'b', tags: ['primary:jpg'], current: true },
      { name: 'c', tags: ['primary:jpg'], current: false },
      { name: 'd', tags: ['primary:jpg'], current: false },
    ])
    await wrapper.findAll('.item')[2].trigger('click')
    expect(console.log).toHaveBeenCalledWith(2)
    expect(currentRow()).toBe(2)
    expect(fileNameBar()).toBe('d')
    await pressAndSettle('j')
    expect(rows().map((r) => `${r.name}${r.current ? '*' : ''}`)).toEqual(['b', 'c'])
  })

  it('two image files with one base name keep two rows, each selectable, also after a move', async () => {
    const shell = mountApp({ folders: { '/img': ['x.jpg', 'y.jpg', 'x.JPG'], '/raw': ['x.arw'] }, dialog: ['/img', '/raw'] })
    await pick('jpg')
    await pick('raw')
    expect(rows()).toEqual([
      { name: 'x', tags: ['primary:jpg', 'success:arw'], current: true },
      { name: 'y', tags: ['primary:jpg'], current: false },
      { name: 'x', tags: ['primary:jpg'], current: false },
    ])
    await wrapper.findAll('.item')[2].trigger('click')
    expect(console.log).toHaveBeenCalledWith(2)
    expect(currentRow()).toBe(2)

    // The first x loses its image file; the RAW file now marks the other x.
    await wrapper.findAll('.item')[0].trigger('click')
    await pressAndSettle('j')
    expect(moves(shell)).toEqual(['/img/x.jpg'])
    expect(rows()).toEqual([
      { name: 'y', tags: ['primary:jpg'], current: true },
      { name: 'x', tags: ['primary:jpg', 'success:arw'], current: false },
    ])
    vi.mocked(console.log).mockClear()
    await wrapper.findAll('.item')[1].trigger('click')
    expect(console.log).toHaveBeenCalledWith(1)
    expect(currentRow()).toBe(1)
    expect(fileNameBar()).toBe('x')
  })

  it('joins the image path of the current shot and shows it through the local-file protocol', async () => {
    const shell = mountApp({ folders: { '/img': ['a.jpg', 'b.jpg'], '/raw': ['c.arw'] }, dialog: ['/img', '/raw'] })
    await pick('jpg')
    const joins = () => shell.calls.filter(([c]) => c === 'plugin:path|join').map(([, a]) => a.paths)
    // The folder changes first (no shot yet), then the listing brings shot "a".
    expect(joins()).toEqual([['/img', '.jpg'], ['/img', 'a.jpg']])
    await afterFrame()
    expect(previewSrc()).toBe('asset://localhost/%2Fimg%2Fa.jpg')
    expect(console.log).toHaveBeenCalledWith('/img')
    expect(console.log).toHaveBeenCalledWith('a')
    expect(console.log).toHaveBeenCalledWith('jpg')

    // A RAW folder does not run the watcher; a RAW-only shot still asks for its image file.
    await pick('raw')
    expect(joins()).toHaveLength(2)
    await pressAndSettle('ArrowDown')
    await pressAndSettle('ArrowDown')
    expect(joins().at(-1)).toEqual(['/img', 'c.jpg'])
  })

  it('keeps the newest preview when an older join answers last', async () => {
    const shell = mountApp({ folders: { '/img': ['a.jpg', 'b.jpg', 'c.jpg'] }, dialog: ['/img'] })
    await pick('jpg')
    shell.hold('plugin:path|join')
    await pressAndSettle('ArrowDown')
    await pressAndSettle('ArrowDown')
    const [older, newer] = shell.pending
    newer.settle()
    await flushPromises()
    older.settle()
    await afterFrame()
    expect(previewSrc()).toBe('asset://localhost/%2Fimg%2Fc.jpg')
  })
})

describe('keys', () => {
  const folders = { '/img': ['a.jpg', 'b.jpg', 'c.jpg'], '/raw': ['b.arw', 'd.arw'] }
  async function ready() {
    const shell = mountApp({ folders, dialog: ['/img', '/raw'] })
    await pick('jpg')
    await pick('raw')
    shell.clear()
    return shell
  }

  it('arrows move within the list and always prevent the default', async () => {
    await ready()
    expect(press('ArrowUp').defaultPrevented).toBe(true)
    await flushPromises()
    expect(currentRow()).toBe(0)
    for (let i = 0; i < 3; i++) await pressAndSettle('ArrowDown')
    expect(currentRow()).toBe(3)
    const atEnd = await pressAndSettle('ArrowDown')
    expect(atEnd.defaultPrevented).toBe(true)
    expect(currentRow()).toBe(3)
    expect(fileNameBar()).toBe('d')
  })

  it('ArrowDown on an empty list does nothing', async () => {
    mountApp()
    expect((await pressAndSettle('ArrowDown')).defaultPrevented).toBe(true)
    expect(fileNameBar()).toBe('')
  })

  it('"j" joins, moves and reloads the image list; the same position shows the next image shot', async () => {
    const shell = await ready()
    await pressAndSettle('ArrowDown')
    await afterFrame()
    shell.clear()
    const event = await pressAndSettle('j')
    expect(event.defaultPrevented).toBe(false)
    expect(shell.calls.slice(0, 3)).toEqual([
      ['plugin:path|join', { paths: ['/img', 'b.jpg'] }],
      ['movefile_to', { filePath: '/img/b.jpg' }],
      ['open_folder', { path: '/img', ext: 'jpg' }],
    ])
    // b lost its image file and stands now among the RAW-only shots.
    expect(rows().map((r) => `${r.name}${r.current ? '*' : ''}`)).toEqual(['a', 'c*', 'b', 'd'])
    // The list is drawn first, with the old picture; then the new one is asked for.
    expect(fileNameBar()).toBe('c')
    expect(previewSrc()).toBe('asset://localhost/%2Fimg%2Fb.jpg')
    await afterFrame()
    expect(previewSrc()).toBe('asset://localhost/%2Fimg%2Fc.jpg')
  })

  it('"r" moves the RAW file and reloads only the RAW list', async () => {
    const shell = await ready()
    await pressAndSettle('ArrowDown')
    shell.clear()
    await pressAndSettle('r')
    expect(shell.calls).toEqual([
      ['plugin:path|join', { paths: ['/raw', 'b.arw'] }],
      ['movefile_to', { filePath: '/raw/b.arw' }],
      ['open_folder', { path: '/raw', ext: 'arw' }],
    ])
    expect(rows()[1]).toEqual({ name: 'b', tags: ['primary:jpg'], current: true })
  })

  it('"a" joins both, moves both, then reloads both', async () => {
    const shell = await ready()
    await pressAndSettle('ArrowDown')
    shell.clear()
    await pressAndSettle('a')
    // The image reload changes the current name, so a preview join comes between the reloads.
    expect(shell.calls.filter(([c], i) => i < 4 || c !== 'plugin:path|join')).toEqual([
      ['plugin:path|join', { paths: ['/img', 'b.jpg'] }],
      ['plugin:path|join', { paths: ['/raw', 'b.arw'] }],
      ['movefile_to', { filePath: '/img/b.jpg' }],
      ['movefile_to', { filePath: '/raw/b.arw' }],
      ['open_folder', { path: '/img', ext: 'jpg' }],
      ['open_folder', { path: '/raw', ext: 'arw' }],
    ])
    expect(names()).toEqual(['a', 'c', 'd'])
  })

  it('"a" on an image-only shot reloads the image list after its move although the RAW move fails', async () => {
    const shell = await ready()
    await pressAndSettle('a')
    expect(shell.calls.slice(0, 5)).toEqual([
      ['plugin:path|join', { paths: ['/img', 'a.jpg'] }],
      ['plugin:path|join', { paths: ['/raw', 'a.arw'] }],
      ['movefile_to', { filePath: '/img/a.jpg' }],
      ['movefile_to', { filePath: '/raw/a.arw' }],
      ['open_folder', { path: '/img', ext: 'jpg' }],
    ])
    expect(shell.commands().filter((c) => c === 'open_folder')).toHaveLength(1)
    expect(console.error).toHaveBeenCalledWith('源文件不存在')
    // The row and its preview go; the next key acts on the shot now there.
    expect(rows().map((r) => `${r.name}${r.current ? '*' : ''}`)).toEqual(['b*', 'c', 'd'])
    await afterFrame()
    expect(previewSrc()).toBe('asset://localhost/%2Fimg%2Fb.jpg')
    await pressAndSettle('j')
    expect(moves(shell).at(-1)).toBe('/img/b.jpg')
    expect(names()).toEqual(['c', 'b', 'd'])
  })

  it('"a" reloads the RAW list after its move although the image reload fails', async () => {
    const shell = await ready()
    await pressAndSettle('ArrowDown')
    shell.clear()
    shell.failWhen('open_folder', ({ path }) => path === '/img')
    await pressAndSettle('a')
    expect(shell.calls.filter(([c]) => c === 'open_folder')).toEqual([
      ['open_folder', { path: '/img', ext: 'jpg' }],
      ['open_folder', { path: '/raw', ext: 'arw' }],
    ])
    expect(console.error).toHaveBeenCalledWith('open_folder failed')
    // The image list stays as it was; the RAW list has lost b.
    expect(rows()).toEqual([
      { name: 'a', tags: ['primary:jpg'], current: false },
      { name: 'b', tags: ['primary:jpg'], current: true },
      { name: 'c', tags: ['primary:jpg'], current: false },
      { name: 'd', tags: ['success:arw'], current: false },
    ])
  })

  it('"a" after a failed image move moves no RAW file and reloads nothing', async () => {
    const shell = await ready()
    for (let i = 0; i < 3; i++) await pressAndSettle('ArrowDown')
    shell.clear()
    await pressAndSettle('a')
    expect(moves(shell)).toEqual(['/img/d.jpg'])
    expect(shell.commands()).not.toContain('open_folder')
    expect(shell.files['/raw']).toEqual(['b.arw', 'd.arw'])
  })

  it.each([
    ['Shift+J', 'J', { shiftKey: true }, []],
    ['J with Caps Lock', 'J', {}, []],
    ['Ctrl+J', 'j', { ctrlKey: true }, ['/img/a.jpg']],
    ['F5', 'F5', {}, []],
  ])('%s', async (_, key, init, want) => {
    const shell = await ready()
    await pressAndSettle(key, init)
    expect(moves(shell)).toEqual(want)
  })

  it.each([
    [0, ['/img/b.jpg']],
    [1, ['/raw/b.arw']],
    [2, ['/img/b.jpg', '/raw/b.arw']],
  ])('move button %i does what its key does', async (button, want) => {
    const shell = await ready()
    await pressAndSettle('ArrowDown')
    await wrapper.findAll('.operate .el-button')[button].trigger('click')
    await flushPromises()
    expect(moves(shell)).toEqual(want)
    expect(shell.commands()).toContain('open_folder')
  })

  it('"k" writes its console line', async () => {
    const shell = await ready()
    expect((await pressAndSettle('k')).defaultPrevented).toBe(false)
    expect(console.log).toHaveBeenCalledWith('K 被按下了')
    expect(shell.calls).toEqual([])
  })

  it('"j" repeated walks down the image shots; past the end it asks for "." + extension', async () => {
    const shell = mountApp({ folders: { '/img': ['a.jpg', 'b.jpg'] }, dialog: ['/img'] })
    await pick('jpg')
    for (let i = 0; i < 3; i++) await pressAndSettle('j')
    expect(moves(shell)).toEqual(['/img/a.jpg', '/img/b.jpg', '/img/.jpg'])
    expect(names()).toEqual([])
    expect(console.error).toHaveBeenCalledWith('源文件不存在')
  })

  it('the moved name uses the selected extension in lower case', async () => {
    const shell = mountApp({ folders: { '/img': ['IMG_1.JPG'] }, dialog: ['/img'] })
    await pick('jpg')
    await pressAndSettle('j')
    expect(moves(shell)).toEqual(['/img/IMG_1.jpg'])
  })

  it('a second "j" while the first waits joins the same path and stops at its move', async () => {
    const shell = await ready()
    shell.hold('open_folder')
    await pressAndSettle('j')
    await pressAndSettle('j')
    expect(moves(shell)).toEqual(['/img/a.jpg', '/img/a.jpg'])
    for (const p of shell.pending) p.settle()
    await flushPromises()
    expect(shell.commands().filter((c) => c === 'open_folder')).toHaveLength(1)
    expect(names()).toEqual(['b', 'c', 'd'])
  })

  // Frames asked for during a move keep WebKit's next rendering update due when
  // the new list arrives; a loop that outlived its move would run for ever.
  it('a move asks for frames while its calls answer, and none once its list is reloaded', async () => {
    const shell = await ready()
    const frames = vi.spyOn(window, 'requestAnimationFrame')
    shell.hold('open_folder')
    await pressAndSettle('j')
    await afterFrame()
    await afterFrame()
    expect(frames.mock.calls.length).toBeGreaterThanOrEqual(4)
    for (const p of shell.pending) p.settle()
    await flushPromises()
    await afterFrame()
    await afterFrame()
    const settled = frames.mock.calls.length
    await afterFrame()
    await afterFrame()
    // Only those asked for by afterFrame itself.
    expect(frames.mock.calls.length).toBe(settled + 2 * framesPerWait)
    expect(names()).toEqual(['b', 'c', 'd'])
  })

  it('a move whose listing never answers stops asking for frames', async () => {
    const shell = await ready()
    const due = []
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => due.push(callback))
    shell.hold('open_folder')
    await pressAndSettle('j')
    for (let frame = 0; frame < 100 && due.length; frame++) {
      for (const callback of due.splice(0)) callback(performance.now())
      await flushPromises()
    }
    expect(due).toEqual([])
    expect(shell.pending.length).toBe(1)
  })

  // A folder not chosen has nothing to move: joining "" would hand movefile_to
  // a relative path, taken from the process's working folder.
  it.each([
    ['"j" with only the RAW folder', 'raw', 'j', [], []],
    ['"a" with only the RAW folder', 'raw', 'a', ['/raw/b.arw'], []],
    ['"r" with only the image folder', 'jpg', 'r', [], []],
    ['"a" with only the image folder', 'jpg', 'a', ['/img/a.jpg'], ['/img/a.jpg']],
    ['"j" with only the image folder', 'jpg', 'j', ['/img/a.jpg'], ['/img/a.jpg']],
  ])('%s', async (_, chosen, key, wantJoined, wantMoved) => {
    const shell = mountApp({ folders: { ...folders, '': ['a.jpg', 'b.arw', 'a.arw', 'b.jpg'] }, dialog: [`/${chosen === 'jpg' ? 'img' : 'raw'}`] })
    await pick(chosen)
    shell.clear()
    await pressAndSettle(key)
    const joins = shell.calls.filter(([c]) => c === 'plugin:path|join').map(([, a]) => a.paths)
    expect(joins.slice(0, wantJoined.length).map((p) => p.join('/'))).toEqual(wantJoined)
    expect(joins.filter(([folder]) => folder === '')).toEqual([])
    expect(moves(shell)).toEqual(wantMoved)
    expect(shell.files['']).toHaveLength(4)
    if (wantMoved.length === 0) expect(shell.commands()).not.toContain('open_folder')
  })

  it('the listener goes with the component', async () => {
    const shell = await ready()
    wrapper.unmount()
    wrapper = undefined
    press('j')
    await flushPromises()
    expect(shell.calls).toEqual([])
  })
})

describe('extension selection', () => {
  async function choose(rowIndex, label) {
    await wrapper.findAll('.row .el-select')[rowIndex].find('.el-select__wrapper').trigger('click')
    await flushPromises()
    const option = [...document.querySelectorAll('.el-select-dropdown__item')].find((o) => o.textContent.trim() === label)
    option.click()
    await flushPromises()
  }

  it('changes tags and button texts at once, then reloads the list', async () => {
    const shell = mountApp({ folders: { '/img': ['a.jpg', 'a.png', 'b.png'], '/raw': ['a.arw', 'a.dng'] }, dialog: ['/img', '/raw'] })
    await pick('jpg')
    await pick('raw')
    shell.clear()
    shell.hold('open_folder')
    await choose(0, '.png')
    expect(buttonTexts()).toEqual(['【 J 】 删除 png', '【 R 】 删除 arw', '【 A 】 删除 png & arw'])
    expect(rows()).toEqual([{ name: 'a', tags: ['primary:png', 'success:arw'], current: true }])
    expect(shell.calls).toEqual([
      ['open_folder', { path: '/img', ext: 'png' }],
      ['plugin:path|join', { paths: ['/img', 'a.png'] }],
    ])
    for (const p of shell.pending.splice(0)) p.settle()
    await flushPromises()
    expect(names()).toEqual(['a', 'b'])

    shell.clear()
    await choose(1, '.dng')
    for (const p of shell.pending.splice(0)) p.settle()
    await flushPromises()
    expect(shell.calls).toEqual([['open_folder', { path: '/raw', ext: 'dng' }]])
    expect(buttonTexts()[1]).toBe('【 R 】 删除 dng')
    expect(rows()[0].tags).toEqual(['primary:png', 'success:dng'])
  })

  it('without a folder runs the preview join but lists nothing', async () => {
    const shell = mountApp()
    await choose(0, '.tif')
    expect(shell.calls).toEqual([['plugin:path|join', { paths: ['', '.tif'] }]])
    expect(rows()).toEqual([])
  })

  it('keeps the newest listing when an older one answers last', async () => {
    const shell = mountApp({ folders: { '/img': ['a.jpg', 'b.png', 'c.tif'] }, dialog: ['/img'] })
    await pick('jpg')
    shell.hold('open_folder')
    await choose(0, '.png')
    await choose(0, '.tif')
    const [png, tif] = shell.pending.splice(0)
    tif.settle()
    await flushPromises()
    png.settle()
    await flushPromises()
    expect(names()).toEqual(['c'])
  })
})
