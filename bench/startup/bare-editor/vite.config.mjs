// Builds the bare modeler's start-up page from the page's own packages.
import { fileURLToPath } from 'node:url';
import { woff2OnlyPlugin } from '../../../web/build/font-formats.js';

const packages = fileURLToPath(new URL('../../../web/node_modules/', import.meta.url));

export default {
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  plugins: [woff2OnlyPlugin()],
  resolve: { alias: [{ find: /^bpmn-js\//, replacement: `${packages}bpmn-js/` }] },
  logLevel: 'warn',
  build: { emptyOutDir: true, target: 'es2022', modulePreload: { polyfill: false }, chunkSizeWarningLimit: 8192 },
};
