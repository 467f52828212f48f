// Builds the editor's real-engine test page.
import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { kindSigningPlugin } from '../../kinds/build/kind-signing-plugin.js';
import { cursorRulesPlugin } from '../../build/cursor-rules.js';

export default defineConfig({
  root: new URL('.', import.meta.url).pathname,
  base: './',
  plugins: [cursorRulesPlugin(), svelte(), kindSigningPlugin()],
  logLevel: 'warn',
  build: {
    emptyOutDir: true,
    target: 'es2022',
    chunkSizeWarningLimit: 8192,
  },
});
