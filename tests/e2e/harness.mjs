// Drives the real program in its real webview: an X server of its own,
// configuration, data and cache folders of its own, and the webview's
// WebDriver service, which starts the program (built with the test option)
// and attaches an automation session to its main window.
//
//   const app = await launchApp();
//   const title = await app.session.execute('return document.title');
//   await app.close();
//
// No npm packages: Node's fetch and child processes are enough.

import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, readdirSync, rmSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

export const binary = process.env.KIV_STROVO_BIN;
// The webview engine's own small browser, for pages tested on their own.
export const MINIBROWSER = process.env.KIV_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const DRIVER = process.env.KIV_WEBDRIVER ?? 'WebKitWebDriver';
// Presses keys through the X server (see tests/platform/test_keys.cpp).
const KEYS_TOOL = process.env.KIV_TEST_KEYS;
// Moves and presses the pointer through the X server (tests/platform/test_pointer.cpp).
const POINTER_TOOL = process.env.KIV_TEST_POINTER;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Every wait ends as soon as its condition holds; its bound only says when to
// give up. On a loaded machine a webview's start or a page's answer takes many
// times what it takes on a quiet one, so no wait gets less than a minute, and
// KIV_TEST_TIME_SCALE (default 1) multiplies every bound for machines slower
// still. No test measures time through a bound.
export const TIME_SCALE = (() => {
  const scale = Number(process.env.KIV_TEST_TIME_SCALE ?? 1);
  return Number.isFinite(scale) && scale > 0 ? scale : 1;
})();
const LEAST_BOUND_MS = 60000;

// The bound of a wait that was given `timeoutMs`.
export function boundFor(timeoutMs = LEAST_BOUND_MS) {
  return Math.max(timeoutMs, LEAST_BOUND_MS) * TIME_SCALE;
}

// Polls `check` until it answers something truthy, which it answers, for at
// most `boundMs`; the polls thin out so that a long wait costs little.
async function pollUntil(what, check, boundMs) {
  const deadline = Date.now() + boundMs;
  let lastError;
  let pause = 25;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
      lastError = undefined;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() >= deadline) break;
    await sleep(Math.min(pause, Math.max(1, deadline - Date.now())));
    pause = Math.min(pause * 2, 250);
  }
  throw new Error(`timed out after ${Math.round(boundMs / 1000)} s waiting for ${what}${lastError ? `: ${lastError.message}` : ''}`);
}

export function waitFor(what, check, timeoutMs) {
  return pollUntil(what, check, boundFor(timeoutMs));
}

// Lets the page and the program finish what is already under way: a round
// trip through the page after two frames, so that whatever the page had
// queued (an answer to handle, a message to the program) has run and reached
// the program before this returns. For checks that something did not happen.
export async function settle(session) {
  const r = await session.executeAsync(
    'for (let i = 0; i < 2; i++) await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));' +
      'return true;',
  );
  if (!r.ok) throw new Error(`the page did not settle: ${r.error}`);
}

// settle() on every window the session sees, ending on the one it was on.
export async function settleEveryWindow(session) {
  const current = await session.currentWindow();
  for (const handle of await session.windowHandles()) {
    await session.switchToWindow(handle);
    await settle(session);
  }
  await session.switchToWindow(current);
}

let logMarks = 0;

// settle(), then waits until what the page wrote to its console before has
// reached app.log: a line the page logs after it comes in behind it.
export async function settleLog(app) {
  await settle(app.session);
  const mark = `kiv-e2e-settled-${process.pid}-${++logMarks}`;
  await app.session.execute('console.log(arguments[0])', [mark]);
  await app.log.waitForLine(new RegExp(`${mark}$`));
}

// The process and everything it started, from the kernel's process table.
export function descendantsOf(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const out = [pid];
  for (let i = 0; i < out.length; i++) {
    for (const [child, parent] of parents) if (parent === out[i]) out.push(child);
  }
  return out;
}

// Collects a child's output so that tests can wait for a line.
// Each complete line keeps the wall-clock time it arrived at, so that a test
// can relate it to the page's own clock (performance.timeOrigin).
class OutputLog {
  constructor() {
    this.text = '';
    this.entries = [];
    this.partial = new Map();
  }
  attach(stream) {
    stream.setEncoding('utf8');
    stream.on('data', (chunk) => {
      this.text += chunk;
      const pending = (this.partial.get(stream) ?? '') + chunk;
      const lines = pending.split('\n');
      this.partial.set(stream, lines.pop());
      const at = Date.now();
      for (const line of lines) this.entries.push({ at, line });
    });
  }
  lines() {
    return this.entries.map((e) => e.line);
  }
  waitForLine(pattern, timeoutMs) {
    return waitFor(`output ${pattern}`, () => this.entries.find((e) => pattern.test(e.line)), timeoutMs);
  }
}

// A private X server and private user folders, for one launch or several.
export class Desktop {
  static async start() {
    const desktop = new Desktop();
    desktop.root = mkdtempSync(join(tmpdir(), 'kiv-e2e-'));
    const displayFile = join(desktop.root, 'display');
    // -noreset: a server that resets when its last client goes refuses the
    // next launch's connection while it does.
    desktop.xvfb = spawn(
      'sh',
      ['-c', `exec Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"${displayFile}"`],
      { stdio: ['ignore', 'ignore', 'pipe'] },
    );
    const number = await waitFor('Xvfb', () => {
      try {
        return readFileSync(displayFile, 'utf8').trim();
      } catch {
        return '';
      }
    });
    desktop.display = `:${number}`;
    desktop.home = join(desktop.root, 'home');
    for (const dir of ['home', 'config', 'data', 'cache']) mkdirSync(join(desktop.root, dir));
    return desktop;
  }

  env(extra = {}) {
    const env = {
      ...process.env,
      DISPLAY: this.display,
      HOME: this.home,
      XDG_CONFIG_HOME: join(this.root, 'config'),
      XDG_DATA_HOME: join(this.root, 'data'),
      XDG_CACHE_HOME: join(this.root, 'cache'),
      NO_AT_BRIDGE: '1',
      LIBGL_ALWAYS_SOFTWARE: '1',
      WEBKIT_DISABLE_COMPOSITING_MODE: '1',
      ...extra,
    };
    delete env.WAYLAND_DISPLAY;
    return env;
  }

  // The program's top-level windows as the X server knows them.
  async windows() {
    // A window that goes away while the tree is read fails the query; the
    // tree is read again until it holds still.
    const deadline = Date.now() + boundFor();
    let out;
    for (;;) {
      try {
        out = await run('xwininfo', ['-root', '-tree'], { env: this.env() });
        break;
      } catch (error) {
        const vanished = /Bad (Window|Drawable)|Can't query window tree/.test(error.message);
        if (!vanished || Date.now() > deadline) throw error;
        await sleep(20);
      }
    }
    const windows = [];
    for (const line of out.split('\n')) {
      const m = line.match(/^\s+0x[0-9a-f]+ "(.*)": \("kiv-strovo" "[^"]*"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/);
      if (m && m[1] !== 'kiv-strovo') {
        windows.push({ title: m[1], width: Number(m[2]), height: Number(m[3]), x: Number(m[4]), y: Number(m[5]) });
      }
    }
    return windows;
  }

  async stop() {
    this.xvfb.kill();
    await new Promise((resolve) => (this.xvfb.exitCode !== null ? resolve() : this.xvfb.once('exit', resolve)));
    rmSync(this.root, { recursive: true, force: true });
  }
}

// Runs a command and answers all it printed. A child's output is whole only
// once its streams close: its exit may be seen before the last of it is read.
export function run(command, args, options = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { ...options, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (err += d));
    child.on('error', reject);
    child.on('close', (code) => (code === 0 ? resolve(out) : reject(new Error(`${command} exited ${code}: ${err}`))));
  });
}

function programBinary() {
  if (!binary) throw new Error('KIV_STROVO_BIN names the program to test');
  return binary;
}

// Runs the program directly (no driver) and answers its exit status and
// output, once the output is whole (as run() does): the web processes it
// started hold the same streams until they end too.
export function runProgram(desktop, { env = {}, args = [], timeoutMs = 20000 } = {}) {
  const boundMs = boundFor(timeoutMs);
  return new Promise((resolve, reject) => {
    const child = spawn(programBinary(), args, { env: desktop ? desktop.env(env) : env, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (d) => (stdout += d));
    child.stderr.on('data', (d) => (stderr += d));
    const timer = setTimeout(() => {
      const exited = child.exitCode !== null || child.signalCode !== null;
      child.kill('SIGKILL');
      const what = exited ? 'exited, but its output stayed open' : 'did not exit';
      reject(new Error(`the program ${what} for ${boundMs} ms:\n${stderr}`));
    }, boundMs);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, stdout, stderr });
    });
  });
}

// A WebDriver session on the program's webview.
export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  async command(method, path, body) {
    const response = await fetch(`${this.base}/session/${this.id}${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json();
    if (!response.ok) {
      const error = new Error(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
      error.webdriver = json.value;
      throw error;
    }
    return json.value;
  }

  // Runs `script` as a function body in the page; `arguments` holds `args`.
  execute(script, args = []) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  // Like execute, for a body that may await: it is wrapped in an async
  // function and its result (or thrown value) comes back.
  async executeAsync(script, args = []) {
    const wrapped =
      'const done = arguments[arguments.length - 1];' +
      `(async (...args) => { ${script} })(...Array.prototype.slice.call(arguments, 0, -1))` +
      '.then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: ' +
      'typeof error === "string" ? error : String(error && error.message || error), ' +
      'type: typeof error }));';
    const result = await this.command('POST', '/execute/async', { script: wrapped, args });
    return result;
  }

  waitForScript(what, script, timeoutMs) {
    return waitFor(what, () => this.execute(script), timeoutMs);
  }

  url() {
    return this.command('GET', '/url');
  }
  windowHandles() {
    return this.command('GET', '/window/handles');
  }
  currentWindow() {
    return this.command('GET', '/window');
  }
  switchToWindow(handle) {
    return this.command('POST', '/window', { handle });
  }
  async findElement(css) {
    const value = await this.command('POST', '/element', { using: 'css selector', value: css });
    return Object.values(value)[0];
  }
  // Key presses through the webview's input path; `value` may hold WebDriver
  // key codes such as '\uE009' (Control).
  keys(actions) {
    return this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }
  releaseActions() {
    return this.command('DELETE', '/actions');
  }
}

// Starts the driver, which starts the program (or another webview browser
// given as `browser`), and opens a session on it.
// The page's console lines of the webview's content-policy checks.
export function policyViolations(log) {
  return log.lines().filter((line) => /Content Security Policy/.test(line));
}

// `policyViolations: true` for a launch whose test breaks the page's content
// policy on purpose; with every other launch, the test file fails when the
// page broke a rule of it in its ordinary work (reported at close()).
export async function launchApp({ desktop, env = {}, args = [], browser = undefined, policyViolations: violating = false } = {}) {
  const ownDesktop = !desktop;
  desktop = desktop ?? (await Desktop.start());
  const port = await freePort();
  const log = new OutputLog();
  const driver = spawn(DRIVER, [`--port=${port}`], { env: desktop.env(env), stdio: ['ignore', 'pipe', 'pipe'] });
  log.attach(driver.stdout);
  log.attach(driver.stderr);
  const base = `http://127.0.0.1:${port}`;
  await waitFor('the WebDriver service', async () => (await fetch(`${base}/status`)).ok);

  const started = Date.now();
  const response = await fetch(`${base}/session`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: browser ?? programBinary(), args },
          // A script that awaits (executeAsync) may take its time on a loaded machine.
          timeouts: { script: boundFor(300000) },
        },
      },
    }),
  });
  const json = await response.json();
  if (!response.ok) {
    driver.kill();
    if (ownDesktop) await desktop.stop();
    throw new Error(`no session: ${json.value?.message}\n${log.text}`);
  }
  const session = new Session(base, json.value.sessionId);

  const app = {
    desktop,
    session,
    log,
    sessionMs: Date.now() - started,
    // Ends the session and waits until the program and the webview's
    // processes are gone, so that the next launch starts on a clean desk.
    async close() {
      const started = descendantsOf(driver.pid).filter((pid) => pid !== driver.pid);
      await session.command('DELETE', '').catch(() => {});
      driver.kill();
      await new Promise((resolve) => (driver.exitCode !== null ? resolve() : driver.once('exit', resolve)));
      const alive = () => started.filter((pid) => existsSync(`/proc/${pid}`));
      // Whatever outlives the driver by a few seconds is killed.
      await pollUntil('the program to exit', () => alive().length === 0, 5000 * TIME_SCALE).catch(() => {
        for (const pid of alive()) {
          try {
            process.kill(pid, 'SIGKILL');
          } catch {
            // already gone
          }
        }
      });
      if (ownDesktop) await desktop.stop();
      // The test file fails once it ends; a throw here would skip the
      // test's own clean-up and leave its X server holding the process.
      const refused = violating ? [] : policyViolations(log);
      if (refused.length) {
        console.error(`the page broke its content policy:\n${refused.join('\n')}`);
        process.exitCode = 1;
      }
    },
  };
  return app;
}

// Gives the focus to the window at (x, y) of the screen and presses each
// chord ("ctrl+w") there, as a user does: unlike WebDriver's keys these pass
// through GTK, so the windows' menu accelerators see them.
export function pressKeysAt(desktop, x, y, ...chords) {
  if (!KEYS_TOOL) throw new Error('KIV_TEST_KEYS names the key-press tool');
  const done = spawnSync(KEYS_TOOL, [String(x), String(y), ...chords], { env: desktop.env(), encoding: 'utf8' });
  if (done.status !== 0) throw new Error(`key presses failed: ${done.stderr}`);
}

// Pointer steps through the X server at screen points: 'move:X,Y',
// 'drag:X,Y' (glides there), 'down', 'up', 'click', 'wait:MS'.
export function pointerSteps(desktop, ...steps) {
  if (!POINTER_TOOL) throw new Error('KIV_TEST_POINTER names the pointer tool');
  const done = spawnSync(POINTER_TOOL, steps, { env: desktop.env(), encoding: 'utf8' });
  if (done.status !== 0) throw new Error(`pointer steps failed: ${done.stderr}`);
}

// Pointer steps as pointerSteps() takes them, after which this waits until
// the page has seen them: as many presses and releases as were sent, and the
// pointer where the last move left it. `origin` is viewportOrigin()'s answer.
// The X server delivers the steps in order, but a read through WebDriver may
// overtake them; after this it cannot.
export async function pointerStepsSeen(desktop, session, origin, ...steps) {
  const before = await session.execute(`if (!window.__kivPointerEvents) {
      const seen = (window.__kivPointerEvents = { mousedown: 0, mouseup: 0, at: null });
      for (const type of ['mousedown', 'mouseup', 'mousemove']) {
        addEventListener(type, (e) => { if (type !== 'mousemove') seen[type] += 1; seen.at = [e.clientX, e.clientY]; }, true);
      }
    }
    return window.__kivPointerEvents;`);
  let downs = before.mousedown;
  let ups = before.mouseup;
  let last;
  for (const step of steps) {
    const [verb, argument] = step.split(':');
    if (verb === 'down' || verb === 'click') downs += 1;
    if (verb === 'up' || verb === 'click') ups += 1;
    if (verb === 'move' || verb === 'drag') last = argument.split(',').map(Number);
  }
  pointerSteps(desktop, ...steps);
  const client = last && [last[0] - origin.x, last[1] - origin.y];
  await waitFor(`the page to see ${steps.join(' ')}`, async () => {
    const seen = await session.execute('return window.__kivPointerEvents');
    const there = !client || (seen.at && Math.abs(seen.at[0] - client[0]) <= 1 && Math.abs(seen.at[1] - client[1]) <= 1);
    return seen.mousedown >= downs && seen.mouseup >= ups && there;
  });
}

// Where the page's viewport sits on the screen: the pointer is moved to a
// point and the page reports, from the move it sees, the move's place on
// the screen less its place in the page. Answers {x, y} to add to client
// coordinates. (A place in the page alone, set against the point moved to,
// may be the one of an earlier move the engine hands the page late.)
export async function viewportOrigin(desktop, session, probe = { x: 640, y: 400 }) {
  await session.execute(`window.__kivPointerSeen = null;
    window.__kivPointerProbe = (e) => { window.__kivPointerSeen = [e.screenX - e.clientX, e.screenY - e.clientY]; };
    addEventListener('mousemove', window.__kivPointerProbe, true);`);
  pointerSteps(desktop, `move:${probe.x - 5},${probe.y - 5}`, `move:${probe.x},${probe.y}`);
  const seen = await waitFor('the page to see the pointer', () => session.execute('return window.__kivPointerSeen'), 5000);
  await session.execute(`removeEventListener('mousemove', window.__kivPointerProbe, true);`);
  return { x: seen[0], y: seen[1] };
}

// A page tested on its own, in the engine's small browser.
export function launchEngine({ desktop } = {}) {
  return launchApp({ desktop, browser: MINIBROWSER, args: ['--automation'] });
}

const CONTENT_TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
};

// Serves a built folder on loopback; answers the listening server.
export function serveFolder(root) {
  const server = createHttpServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root + sep) || !existsSync(file)) return response.writeHead(404).end();
    response.writeHead(200, { 'content-type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The page has started when its document is complete and its scripts ran.
export function waitForPage(session, timeoutMs = 20000) {
  return session.waitForScript(
    'the page',
    'return document.readyState === "complete" && document.getElementById("app")?.children.length > 0',
    timeoutMs,
  );
}

// The page has finished its start-up: its events are subscribed and its
// close is guarded. The getting-started guide is closed unless asked not to.
export async function waitForStartUp(session, { closeGuide = true } = {}) {
  await waitForPage(session);
  await session.waitForScript(
    'the page start-up',
    'return document.querySelector(".app-shell")?.getAttribute("aria-busy") === "false"',
    30000,
  );
  if (closeGuide) {
    await session.execute(
      'if (document.querySelector(".overlay")) window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }))',
    );
  }
}

// The native dialogs of a test build started with KIV_TEST_DIALOGS=<folder>:
// the program takes the queued answers in order (a path, true or false for
// the first or second button, null for a dismissal) and logs every dialog
// it shows.
export class ScriptedDialogs {
  constructor(folder) {
    this.folder = folder;
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'answers.json'), '[]');
  }
  answer(...answers) {
    const file = join(this.folder, 'answers.json');
    writeFileSync(file, JSON.stringify([...JSON.parse(readFileSync(file, 'utf8')), ...answers]));
  }
  pending() {
    return JSON.parse(readFileSync(join(this.folder, 'answers.json'), 'utf8')).length;
  }
  shown() {
    const file = join(this.folder, 'requests.jsonl');
    if (!existsSync(file)) return [];
    return readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
  }
  async waitForShown(count, timeoutMs = 10000) {
    await waitFor(`${count} dialogs`, () => this.shown().length >= count, timeoutMs).catch(() => {});
    return this.shown();
  }
}

// A diagram of one task named `taskName` with no step-type entry yet, so
// that it opens with unsaved changes. The name is written as it is: callers
// pass XML-safe text.
export function oneTaskDiagram(taskName) {
  return `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="http://www.omg.org/spec/BPMN/20100524/MODEL"
  xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI" xmlns:dc="http://www.omg.org/spec/DD/20100524/DC"
  id="Definitions_t" targetNamespace="http://bpmn.io/schema/bpmn">
  <bpmn:process id="Process_t" isExecutable="false">
    <bpmn:task id="Task_t" name="${taskName}" />
  </bpmn:process>
  <bpmndi:BPMNDiagram id="Diagram_t">
    <bpmndi:BPMNPlane id="Plane_t" bpmnElement="Process_t">
      <bpmndi:BPMNShape id="Task_t_di" bpmnElement="Task_t">
        <dc:Bounds x="200" y="120" width="100" height="80" />
      </bpmndi:BPMNShape>
    </bpmndi:BPMNPlane>
  </bpmndi:BPMNDiagram>
</bpmn:definitions>
`;
}

// Starts the program on a desktop of its own and opens a diagram as a user
// does: `xml` is written to `name` in the home folder and picked with Ctrl+O.
// Resolves once the shape of `shapeId` is drawn.
export async function launchWithDiagram(name, xml, shapeId) {
  const desktop = await Desktop.start();
  const file = join(desktop.home, name);
  const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
  writeFileSync(file, xml);
  const app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder } });
  await waitForStartUp(app.session);
  dialogs.answer(file);
  pressKeysAt(desktop, 640, 400, 'ctrl+o');
  await app.session.waitForScript('the diagram', `return !!document.querySelector('.djs-shape[data-element-id="${shapeId}"]')`);
  return { desktop, app, session: app.session, file };
}
