#!/usr/bin/env node
// Runs the editor's test page in WebKitGTK, the engine the program embeds:
// builds the page, serves it on loopback, starts its own X server and
// WebDriver, collects the page's report and stops what it started.
// Usage: node web/editor/browser-tests/run.mjs [--benchmark] [--screenshot FILE]
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createServer as createNetServer } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = fileURLToPath(new URL('.', import.meta.url));
const MINIBROWSER = process.env.KIV_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const DRIVER = process.env.KIV_WEBKIT_DRIVER ?? 'WebKitWebDriver';
const REPORT_TIMEOUT_MS = 10 * 60 * 1000;
const screenshotIndex = process.argv.indexOf('--screenshot');
const screenshotPath = screenshotIndex > 0 ? process.argv[screenshotIndex + 1] : undefined;
const benchmark = process.argv.includes('--benchmark');

const started = [];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function startProcess(command, args, env) {
  const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => {
    errors = (errors + chunk).slice(-4000);
  });
  child.lastErrors = () => errors;
  started.push(child);
  return child;
}

function stopAll() {
  for (const child of started.reverse()) {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
  }
}

async function freePort() {
  const server = createNetServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

function freeDisplay() {
  for (let display = 90; display < 190; display++) {
    if (!existsSync(`/tmp/.X${display}-lock`) && !existsSync(`/tmp/.X11-unix/X${display}`)) return display;
  }
  throw new Error('no free X display number');
}

async function waitFor(check, what, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch {
      // not ready yet
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.woff': 'font/woff', '.ttf': 'font/ttf', '.svg': 'image/svg+xml' };

function serve(root) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function webdriver(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

async function main() {
  const outDir = mkdtempSync(join(tmpdir(), 'kiv-editor-page-'));
  let server;
  try {
    const { build } = await import('vite');
    await build({ configFile: join(HERE, 'vite.config.ts'), build: { outDir } });
    server = await serve(outDir);
    const query = [benchmark && 'benchmark', screenshotPath && 'show'].filter(Boolean).join('&');
    const pageUrl = `http://127.0.0.1:${server.address().port}/index.html${query ? `?${query}` : ''}`;

    const display = freeDisplay();
    const xvfb = startProcess('Xvfb', [`:${display}`, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp']);
    await waitFor(() => existsSync(`/tmp/.X11-unix/X${display}`), 'the X server');
    const port = await freePort();
    const driver = startProcess(DRIVER, [`--port=${port}`, '--host=127.0.0.1'], { DISPLAY: `:${display}` });
    const base = `http://127.0.0.1:${port}`;
    await waitFor(async () => (await webdriver(base, 'GET', '/status')).ready, 'WebDriver').catch((error) => {
      throw new Error(`${error.message}\n${driver.lastErrors()}${xvfb.lastErrors()}`);
    });

    const session = await webdriver(base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } },
    });
    const sessionPath = `/session/${session.sessionId}`;
    try {
      await webdriver(base, 'POST', `${sessionPath}/url`, { url: pageUrl });
      const report = await waitFor(
        () => webdriver(base, 'POST', `${sessionPath}/execute/sync`, { script: 'return window.__kivReport ?? null', args: [] }),
        'the page report',
        REPORT_TIMEOUT_MS,
      );
      if (screenshotPath) {
        const png = await webdriver(base, 'GET', `${sessionPath}/screenshot`);
        writeFileSync(screenshotPath, Buffer.from(png, 'base64'));
      }
      return report;
    } finally {
      await webdriver(base, 'DELETE', sessionPath).catch(() => {});
    }
  } finally {
    server?.close();
    stopAll();
    rmSync(outDir, { recursive: true, force: true });
  }
}

main().then(
  (report) => {
    for (const result of report.results) {
      console.log(`${result.ok ? 'ok  ' : 'FAIL'} ${result.name}`);
      if (!result.ok) console.log(`     ${result.error.split('\n').join('\n     ')}`);
    }
    for (const [name, value] of Object.entries(report.measurements)) console.log(`measure ${name}: ${JSON.stringify(value)}`);
    console.log(`${report.passed} passed, ${report.failed} failed`);
    process.exit(report.failed === 0 && report.passed > 0 ? 0 : 1);
  },
  (error) => {
    console.error(error);
    console.log('0 passed, 1 failed');
    process.exit(1);
  },
);
