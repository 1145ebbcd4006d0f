import { afterEach, expect, it } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { installFakeShell } from './fake-shell.js'

afterEach(() => {
  document.body.innerHTML = ''
  delete window.__shell__
})

it('mounts App on #app with Element Plus and every icon registered, invoking nothing', async () => {
  const shell = installFakeShell()
  document.body.innerHTML = '<div id="app"></div>'
  await import('../src/main.js')
  await flushPromises()
  const app = document.getElementById('app').__vue_app__
  expect(app.component('ElButton')).toBeTruthy()
  for (const icon of ['Delete', 'FolderOpened', 'ArrowDown', 'Picture']) {
    expect(app.component(icon), icon).toBeTruthy()
  }
  expect(document.querySelector('.container .row .btn').textContent).toBe('选择目录')
  // Default (English) library texts.
  document.querySelector('.preview img').dispatchEvent(new Event('error'))
  await flushPromises()
  expect(document.querySelector('.preview').textContent).toBe('FAILED')
  expect(shell.calls).toEqual([])
}, 60000) // loading the whole library and its icon set takes a while
