// Builds the measurement page. The bare side imports the toolkit straight
// from the page's own packages, so both sides run one and the same copy.
import { fileURLToPath } from 'node:url';
import { svelte } from '../../web/node_modules/@sveltejs/vite-plugin-svelte/src/index.js';
import { kindSigningPlugin } from '../../web/kinds/build/kind-signing-plugin.js';

const packages = fileURLToPath(new URL('../../web/node_modules/', import.meta.url));

export default {
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: './',
  plugins: [svelte(), kindSigningPlugin()],
  resolve: { alias: [{ find: /^bpmn-js\//, replacement: `${packages}bpmn-js/` }] },
  logLevel: 'warn',
  build: { emptyOutDir: true, target: 'es2022', chunkSizeWarningLimit: 8192 },
};
