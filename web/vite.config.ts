import { defineConfig } from 'vitest/config';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { kindSigningPlugin } from './kinds/build/kind-signing-plugin.js';
import { woff2OnlyPlugin } from './build/font-formats.js';
import { cursorRulesPlugin } from './build/cursor-rules.js';
import { bundledPackagesPlugin } from './build/bundled-packages.js';
import { patience } from './test-support/time-scale';

// The page is served from the program's own asset table, so every built file
// must have a stable web path: the document and icon at the root, the rest
// under /_app/.
export default defineConfig({
  root: '.',
  publicDir: 'static',
  base: '/',
  plugins: [woff2OnlyPlugin(), cursorRulesPlugin(), svelte(), kindSigningPlugin(), bundledPackagesPlugin()],
  // Component tests mount components, which needs Svelte's browser runtime
  // rather than its server one.
  resolve: process.env.VITEST ? { conditions: ['browser'] } : undefined,
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: '_app',
    // Scripts stay separate files: the asset table hashes each one.
    modulePreload: { polyfill: false },
    target: 'es2022',
    chunkSizeWarningLimit: 4096,
    // Scripts as ASCII: a single character beyond Latin-1 makes the engine
    // keep the whole script's text as 16-bit characters, twice the memory.
    rolldownOptions: { output: { charset: 'ascii' } },
  },
  test: {
    include: ['**/*.test.ts'],
    exclude: ['node_modules/**', 'dist/**'],
    environment: 'node',
    // A case ends when its work does; the bound only says when to give up,
    // and on a loaded machine the heavier cases take many times their quiet
    // time. KIV_TEST_TIME_SCALE (default 1) scales it as it scales every
    // other test's waits.
    testTimeout: patience(60_000),
    hookTimeout: patience(60_000),
  },
});
