// The test page: every suite registers its cases, then they all run.
import { runAll } from './harness';
import './suites/toolkit-extensions';
import './suites/step-type-entries';
import './suites/view';
import './suites/selection';

declare global {
  interface Window {
    __kivReport?: unknown;
  }
}

runAll().then((report) => {
  window.__kivReport = report;
});
