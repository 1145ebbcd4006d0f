import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'

// The shell embeds dist/ and pins the bundle names and the hashes of their
// bytes in its content security policy, so the names are fixed and the build
// must stay one chunk with no run-time code generation.
export const scriptBundle = 'assets/index-BOqSATRK.js'
export const styleBundle = 'assets/index-BPjxvANe.css'

export default defineConfig({
  plugins: [vue()],
  server: { host: 'localhost' },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    // One bundle by design; the library alone is past Vite's default hint.
    chunkSizeWarningLimit: 2048,
    // No module-preload helper: the page has no dynamic imports.
    modulePreload: { polyfill: false },
    rolldownOptions: {
      output: {
        codeSplitting: false,
        entryFileNames: scriptBundle,
        assetFileNames: (asset) => {
          const names = asset.names ?? [asset.name]
          if (names.some((n) => n && n.endsWith('.css'))) return styleBundle
          return 'assets/[name]-[hash][extname]'
        },
      },
    },
  },
})
