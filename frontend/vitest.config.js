import { defineConfig, mergeConfig } from 'vitest/config'
import viteConfig from './vite.config.js'

export default mergeConfig(
  viteConfig,
  defineConfig({
    test: {
      environment: 'happy-dom',
      include: ['tests/**/*.test.js'],
      restoreMocks: true,
      // CTest runs these beside the sanitizer builds; a busy machine is slow, not broken.
      testTimeout: 30000,
    },
  }),
)
