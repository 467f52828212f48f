// Builds the window frame's real-engine test page.
import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { kindSigningPlugin } from '../../kinds/build/kind-signing-plugin.js';

export default defineConfig({
  root: new URL('.', import.meta.url).pathname,
  base: './',
  plugins: [svelte(), kindSigningPlugin()],
  logLevel: 'warn',
  build: { emptyOutDir: true, target: 'es2022', chunkSizeWarningLimit: 8192 },
});
