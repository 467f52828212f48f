// What the tests of the screen's details share: the program started on a
// desktop of its own with a diagram opened through the real Open flow, the
// page's place on the screen, and screenshots when KIV_TEST_SHOTS names a
// folder.
import { spawn, spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { Desktop, launchApp, pointerSteps, pressKeysAt, run, ScriptedDialogs, viewportOrigin, waitFor, waitForStartUp } from './harness.mjs';

const SHOTS = process.env.KIV_TEST_SHOTS;

// A diagram of tasks 100 by 80 at the given places, each with its step type.
export function tasksDiagram(tasks) {
  return `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="http://www.omg.org/spec/BPMN/20100524/MODEL"
  xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI" xmlns:dc="http://www.omg.org/spec/DD/20100524/DC"
  xmlns:kiv="https://kivstrovo.example/schema/kiv/1.0" id="Definitions_s" targetNamespace="http://bpmn.io/schema/bpmn">
  <bpmn:process id="Process_s" isExecutable="false">
${tasks.map((t) => `    <bpmn:task id="${t.id}" name="${t.name ?? t.id}"${t.stepType ? ` kiv:stepType="${t.stepType}"` : ''} />`).join('\n')}
  </bpmn:process>
  <bpmndi:BPMNDiagram id="Diagram_s">
    <bpmndi:BPMNPlane id="Plane_s" bpmnElement="Process_s">
${tasks.map((t) => `      <bpmndi:BPMNShape id="${t.id}_di" bpmnElement="${t.id}"><dc:Bounds x="${t.x}" y="${t.y}" width="100" height="80" /></bpmndi:BPMNShape>`).join('\n')}
    </bpmndi:BPMNPlane>
  </bpmndi:BPMNDiagram>
</bpmn:definitions>
`;
}

export const shapeCss = (id) => `.djs-shape[data-element-id="${id}"]`;

// A program of the desktop beside ours (a window manager, a compositing
// manager), ready once the X server shows its window named `windowName`.
export function startHelper(desktop, command, windowName) {
  const child = spawn(command, [], { env: desktop.env(), stdio: 'ignore' });
  return {
    child,
    ready: () =>
      waitFor(`${command} to start`, async () => {
        const out = await run('xwininfo', ['-root', '-tree'], { env: desktop.env() });
        return out.includes(`"${windowName}"`);
      }),
  };
}

export async function stopHelper(helper) {
  if (helper.child.exitCode !== null) return;
  helper.child.kill();
  await new Promise((resolve) => helper.child.once('exit', resolve));
}

/**
 * Starts the program, on `desktop` when given (which the screen then owns);
 * with `diagram` (XML) opens it with Ctrl+O and waits for the shape
 * `waitFor` (a css selector). `guide: true` leaves the getting-started
 * guide open; `windowManager: true` runs a window manager on the desktop, as
 * a user's has. A start that fails leaves nothing running.
 */
export async function startScreen({ diagram, waitFor: shape, guide = false, env = {}, desktop, windowManager = false } = {}) {
  desktop = desktop ?? (await Desktop.start());
  const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
  let app;
  let origin = null;
  let manager = null;
  const stopAll = async () => {
    await app?.close();
    if (manager) await stopHelper(manager);
    await desktop.stop();
  };
  try {
    if (windowManager) {
      manager = startHelper(desktop, 'openbox', 'Openbox');
      await manager.ready();
    }
    app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder, ...env } });
    await waitForStartUp(app.session, { closeGuide: !guide });
    if (diagram) {
      const file = join(desktop.home, 'screen.kiv');
      writeFileSync(file, diagram);
      dialogs.answer(file);
      pressKeysAt(desktop, 640, 400, 'ctrl+o');
      await app.session.waitForScript('the diagram', `return !!document.querySelector(${JSON.stringify(shape)})`, 30000);
    }
    if (!guide) origin = await viewportOrigin(desktop, app.session);
  } catch (error) {
    await stopAll();
    throw error;
  }
  const { session } = app;

  const screen = {
    desktop,
    app,
    session,
    // The program's native dialogs: queue answers, read what was shown.
    dialogs,
    origin,
    // A point of the page in screen coordinates, rounded, as the pointer tool takes it.
    at: ({ x, y }) => `${Math.round(screen.origin.x + x)},${Math.round(screen.origin.y + y)}`,
    rectOf: (css) =>
      session.execute(
        `const e = document.querySelector(arguments[0]); if (!e) return null;
         const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height };`,
        [css],
      ),
    async centreOf(css) {
      const r = await screen.rectOf(css);
      if (!r) throw new Error(`nothing matches ${css}`);
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    },
    // Moves the pointer onto the element (gliding the last stretch, so that
    // the page sees it arrive) and clicks there.
    async click(css) {
      const c = await screen.centreOf(css);
      pointerSteps(desktop, `move:${screen.at({ x: c.x - 12, y: c.y - 12 })}`, 'wait:80', `drag:${screen.at(c)}`, 'wait:120', 'click');
    },
    keys: (...chords) => pressKeysAt(desktop, 640, 400, ...chords),
    // After the page has painted what it shows now.
    async shot(name) {
      if (!SHOTS) return;
      await session.executeAsync('await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
      spawnSync('import', ['-display', desktop.display, '-window', 'root', join(SHOTS, `${name}.png`)]);
    },
    // The X server's pop-up windows now on the screen (tooltips are such
    // windows; a window manager may keep some of its own), each as
    // {id, x, y, width, height}.
    async popups() {
      const tree = await run('xwininfo', ['-root', '-children'], { env: desktop.env() });
      const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+) /gm)].map((m) => m[1]);
      const shown = [];
      for (const id of ids) {
        const info = await run('xwininfo', ['-id', id], { env: desktop.env() }).catch(() => '');
        if (!/Map State: IsViewable/.test(info) || !/Override Redirect State: yes/.test(info)) continue;
        const number = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)?.[1]);
        shown.push({ id, x: number('Absolute upper-left X'), y: number('Absolute upper-left Y'), width: number('Width'), height: number('Height') });
      }
      return shown;
    },
    close: stopAll,
  };
  return screen;
}
