// The test page: every suite registers its cases, then they all run.
import { runAll } from './harness';
// First: it needs a page in which nothing has drawn a toolkit icon yet.
import './suites/icon-font';
import './suites/toolkit-extensions';
import './suites/step-type-entries';
import './suites/exact-undo';
import './suites/collapsed-planes';
import './suites/view';
import './suites/selection';
import './suites/interchange';
import './suites/kind-name-fit';
import './suites/round-trip';
import './suites/file-di';
import './suites/odd-files';
import './suites/fuzz';
import './suites/whole-commands';
import './suites/moves-in-foreign-files';
import './suites/edit-fuzz';

// The benchmark runs only when asked for: it measures, it does not judge.
const query = new URLSearchParams(location.search);
if (query.has('benchmark')) await import('./suites/benchmark');
// So does the digest of every document's saves.
if (query.has('saveDigest')) await import('./suites/save-digest');

declare global {
  interface Window {
    __kivReport?: unknown;
  }
}

const report = await runAll();
// Leaves a diagram on the stage for a screenshot.
if (query.has('show')) await (await import('./showcase')).showcase();
window.__kivReport = report;
