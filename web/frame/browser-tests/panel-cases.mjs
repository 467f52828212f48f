// Cases of the palette bar, quick bar and side panels in the real engine:
// drags onto the canvas, popover places, the fade of the palette controls,
// the auto-scroll hold during a quick-bar drag, library descriptions, the
// outline's keys and the help entry of the selection.
import assert from 'node:assert/strict';

const centre = (rect) => ({ x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 });

async function pointer(page, actions) {
  await page.call('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  await page.call('DELETE', '/actions');
}

const moveTo = ({ x, y }, duration = 0) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration, origin: 'viewport' });

// A press, a walk in small steps, an optional rest at the end, a release.
async function drag(page, from, to, { restMs = 0, steps = 10 } = {}) {
  const actions = [moveTo(from), { type: 'pointerDown', button: 0 }];
  for (let step = 1; step <= steps; step++) {
    actions.push(moveTo({ x: from.x + ((to.x - from.x) * step) / steps, y: from.y + ((to.y - from.y) * step) / steps }, 16));
  }
  if (restMs > 0) actions.push({ type: 'pause', duration: restMs });
  actions.push({ type: 'pointerUp', button: 0 });
  await pointer(page, actions);
}

// The rect of the first element matching the selector whose text is `text`.
const rectWithText = (page, css, text) =>
  page.run(
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1]);
     const r = el?.getBoundingClientRect();
     return r && { x: r.x, y: r.y, width: r.width, height: r.height };`,
    css,
    text,
  );

const shapesOf = (page, type) =>
  page.run(
    `return window.__frame.service('elementRegistry').filter((e) => e.type === arguments[0]).map((e) => ({
       id: e.id, width: e.width, height: e.height,
       stepType: e.businessObject.stepType ?? null,
       definitions: (e.businessObject.eventDefinitions ?? []).map((d) => d.$type),
       expanded: e.di?.isExpanded ?? null,
     }));`,
    type,
  );

// Adds shapes through the toolkit: [{type, name, stepType, parent (index), isExpanded}].
const addShapes = (page, specs) =>
  page.run(
    `const f = window.__frame;
     const factory = f.service('elementFactory'), modeling = f.service('modeling');
     const root = f.service('canvas').getRootElement();
     const made = [];
     arguments[0].forEach((spec, index) => {
       const shape = factory.createShape({ type: spec.type, ...(spec.isExpanded ? { isExpanded: true } : {}) });
       if (spec.stepType) shape.businessObject.stepType = spec.stepType;
       if (spec.name) shape.businessObject.name = spec.name;
       const parent = spec.parent === undefined ? root : made[spec.parent];
       const at = spec.at ?? { x: 200 + (index % 6) * 130, y: 150 + Math.floor(index / 6) * 110 };
       made.push(modeling.createShape(shape, at, parent));
     });
     return made.map((shape) => shape.id);`,
    specs,
  );

// A process whose collapsed sub-process keeps its one task on a plane of its own.
const COLLAPSED_DIAGRAM = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="http://www.omg.org/spec/BPMN/20100524/MODEL" xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI"
  xmlns:dc="http://www.omg.org/spec/DD/20100524/DC" id="Definitions_c" targetNamespace="urn:test">
  <bpmn:process id="Process_1" isExecutable="false">
    <bpmn:startEvent id="Begin" name="Begin" />
    <bpmn:subProcess id="Sub" name="Prepare">
      <bpmn:task id="Inner" name="Inner" />
    </bpmn:subProcess>
  </bpmn:process>
  <bpmndi:BPMNDiagram id="Diagram_1">
    <bpmndi:BPMNPlane id="Plane_1" bpmnElement="Process_1">
      <bpmndi:BPMNShape id="Begin_di" bpmnElement="Begin"><dc:Bounds x="150" y="100" width="36" height="36" /></bpmndi:BPMNShape>
      <bpmndi:BPMNShape id="Sub_di" bpmnElement="Sub" isExpanded="false"><dc:Bounds x="250" y="80" width="100" height="80" /></bpmndi:BPMNShape>
    </bpmndi:BPMNPlane>
  </bpmndi:BPMNDiagram>
  <bpmndi:BPMNDiagram id="Diagram_sub">
    <bpmndi:BPMNPlane id="Plane_sub" bpmnElement="Sub">
      <bpmndi:BPMNShape id="Inner_di" bpmnElement="Inner"><dc:Bounds x="200" y="100" width="100" height="80" /></bpmndi:BPMNShape>
    </bpmndi:BPMNPlane>
  </bpmndi:BPMNDiagram>
</bpmn:definitions>`;

// Opens the side panel unless it is open already: the open panel is kept
// in local storage from one page load to the next.
async function openPanel(page, title) {
  const open = await page.run('return document.querySelector(".panel-title")?.textContent ?? null');
  if (open !== title) await page.click(`.activity-btn[title^="${title}"]`);
}

export function panelCases({ test, until }) {
  test('palette bar: the add popover sits beside its button; dragging Timer Start and Group creates a timer start and a 350 by 200 group', async (page, url) => {
    await page.open(url);
    for (const name of ['Timer Start', 'Group']) {
      await page.click('.palette-add');
      const area = await page.rect('.palette-add-area');
      const popover = await page.rect('.popover-box');
      assert.deepEqual([Math.round(popover.x), Math.round(popover.y)], [Math.round(area.x + area.width + 8), Math.round(area.y)]);
      await page.run(
        '[...document.querySelectorAll(".item-name")].find((e) => e.textContent === arguments[0]).scrollIntoView({ block: "nearest" })',
        name,
      );
      await page.clickAt(...Object.values(centre(await rectWithText(page, '.item-name', name))));
      await until(() => page.run('return document.querySelector(".popover-box") === null'), 'the popover to close');
    }
    await page.expect(
      'return [...document.querySelectorAll(".palette-kind")].map((b) => b.title)',
      ['Start', 'End', 'Task', 'Category', 'Timer Start', 'Group'],
    );
    const startsBefore = (await shapesOf(page, 'bpmn:StartEvent')).length;
    const canvas = await page.rect('.canvas-area');
    await drag(page, centre(await page.rect('.palette-kind[title="Timer Start"]')), { x: canvas.x + 300, y: canvas.y + 420 });
    await drag(page, centre(await page.rect('.palette-kind[title="Group"]')), { x: canvas.x + 650, y: canvas.y + 420 });
    await page.screenshot('palette-drops');
    const starts = await shapesOf(page, 'bpmn:StartEvent');
    assert.equal(starts.length, startsBefore + 1);
    assert.deepEqual(starts.at(-1).definitions, ['bpmn:TimerEventDefinition']);
    const [group] = await shapesOf(page, 'bpmn:SubProcess');
    assert.deepEqual([group.width, group.height, group.expanded, group.stepType], [350, 200, true, null]);
    await page.expect('return document.querySelector(".status-indicator").textContent', 'Unsaved changes');
  });

  test('palette bar: the entry controls appear only after the pointer rests on the entry for 1 s', async (page, url) => {
    await page.open(url);
    const opacity = () =>
      page.run('return Number(getComputedStyle(document.querySelectorAll(".palette-entry .entry-controls")[1]).opacity)');
    // Timed in the page, on its own clock: from the pointer's arrival on the
    // entry, as the page saw it, to the start of the controls' fading in.
    await page.run(`
      const entry = document.querySelectorAll('.palette-entry')[1];
      const controls = entry.querySelector('.entry-controls');
      window.__rest = {};
      entry.addEventListener('mouseover', (event) => (window.__rest.arrived ??= event.timeStamp));
      controls.addEventListener('transitionstart', (event) => (window.__rest.shown ??= event.timeStamp));`);
    const entry = await page.rect('.palette-kind[title="End"]');
    await pointer(page, [moveTo(centre(entry))]);
    await until(async () => (await opacity()) === 1, 'the controls to show', 5000);
    const { arrived, shown } = await page.run('return window.__rest');
    assert.ok(shown - arrived >= 1000, `the controls began to show ${Math.round(shown - arrived)} ms after the pointer arrived`);
    await page.screenshot('palette-entry-controls');
    await pointer(page, [moveTo(centre(await page.rect('.status-bar')))]);
    await until(async () => (await opacity()) === 0, 'the controls to hide', 2000);
  });

  test('quick bar: centred on the canvas top; a category popover under its button; a Context drag creates a context task without scrolling up', async (page, url) => {
    await page.open(url);
    const canvas = await page.rect('.canvas-area');
    const bar = await page.rect('.quick-bar');
    assert.ok(Math.abs(centre(bar).x - centre(canvas).x) <= 1, 'the bar is centred');
    assert.equal(Math.round(bar.y), Math.round(canvas.y));
    await page.click('.qb-category[title="AI types"]');
    const button = await page.rect('.qb-category[title="AI types"]');
    const popover = await page.rect('.popover-box');
    assert.equal(Math.round(popover.y), Math.round(button.y + button.height + 6));
    assert.ok(Math.abs(centre(popover).x - centre(button).x) <= 1, 'the popover is centred under its button');
    await page.screenshot('quick-bar-ai-popover');

    const viewbox = () => page.run('const v = window.__frame.service("canvas").viewbox(); return { x: v.x, y: v.y };');
    const before = await viewbox();
    const from = centre(await rectWithText(page, '.item-name', 'Context'));
    await drag(page, from, { x: canvas.x + 120, y: canvas.y + 8 }, { restMs: 500 });
    assert.deepEqual(await viewbox(), before, 'the view did not scroll at the top edge');
    const contexts = await shapesOf(page, 'bpmn:Task');
    assert.deepEqual(contexts.map((task) => task.stepType), ['context']);
    await page.expect('return document.querySelector(".popover-box")', null);
    await page.expect('return window.__frame.service("autoScroll")._opts.scrollThresholdOut', [0, 0, 0, 0]);
  });

  test('quick bar: the builder opens under its button, closing a category, and copies a card', async (page, url) => {
    await page.open(url);
    await page.click('.qb-category[title="AI types"]');
    await page.click('.qb-action[title="Build prompts to generate .kiv files"]');
    const headers = await page.run('return [...document.querySelectorAll(".popover-header")].map((h) => h.textContent)');
    assert.deepEqual(headers, ['KIV Builder']);
    const builder = await page.rect('.popover-box');
    assert.equal(Math.round(builder.width), 340);
    await page.clickAt(...Object.values(centre(await rectWithText(page, '.card-label', 'Execute workflow'))));
    await page.screenshot('prompt-builder');
    await page.click('.card-copy');
    await until(() => page.run('return document.querySelector(".card-copy")?.textContent.trim() === "Copied!"'), 'the card to read Copied!', 3000);
    await until(() => page.run('return document.querySelector(".popover-box") === null'), 'the builder to close', 3000);
  });

  test('Copy to LLM: the button reads Copied! for 1500 ms', async (page, url) => {
    await page.open(url);
    // The label's changes, timed in the page as they reach the document.
    await page.run(`
      const button = document.querySelector('[data-testid="copy-to-llm"]');
      window.__labels = [];
      new MutationObserver(() => window.__labels.push([button.textContent.trim(), performance.now()]))
        .observe(button, { childList: true, characterData: true, subtree: true });`);
    await page.click('[data-testid="copy-to-llm"]');
    await until(() => page.run('return window.__labels.at(-1)?.[0] === "Copy to LLM"'), 'the label to read Copied! and return', 5000);
    const labels = await page.run('return window.__labels');
    assert.deepEqual(labels.map(([text]) => text), ['Copied!', 'Copy to LLM']);
    const shownMs = labels[1][1] - labels[0][1];
    // A page timer never fires early; the page's clock is coarse (a millisecond).
    assert.ok(shownMs >= 1499, `Copied! showed for ${Math.round(shownMs)} ms`);
  });

  test('library: counts the step types and writes a typed description into the diagram', async (page, url) => {
    await page.open(url);
    await addShapes(page, [
      { type: 'bpmn:Task', stepType: 'context' },
      { type: 'bpmn:Task', stepType: 'context' },
      { type: 'bpmn:Task', stepType: 'context' },
      { type: 'bpmn:Task' },
    ]);
    await openPanel(page, 'Library');
    await until(() => page.run('return document.querySelector(".library-count")?.textContent === "2 types in this diagram"'), 'the count line');
    await page.expect(
      'return [...document.querySelectorAll(".entry-header")].map((h) => h.textContent.replace(/\\s+/g, " ").trim())',
      ['◎ Context × 3', '□ Task × 1'],
    );
    const box = await page.call('POST', '/element', { using: 'css selector', value: '.entry-description' });
    await page.call('POST', `/element/${Object.values(box)[0]}/clear`, {});
    await page.call('POST', `/element/${Object.values(box)[0]}/value`, { text: 'Company facts' });
    const stored = await until(() =>
      page.run(
        `const bo = window.__frame.service('canvas').getRootElement().businessObject;
         const meta = bo.extensionElements.values.find((v) => v.$type === 'kiv:WorkflowMeta');
         const entries = meta?.taskTypeEntries.map((e) => [e.stepType, e.description]);
         return entries?.some(([, text]) => text === 'Company facts') && entries;`,
      ),
      'the description in the diagram',
      3000,
    );
    assert.deepEqual(stored.find(([stepType]) => stepType === 'context'), ['context', 'Company facts']);
    await page.expect('return document.querySelector(".entry-description").value', 'Company facts');
    await page.expect('return document.querySelector(".status-indicator").textContent', 'Unsaved changes');
    await page.screenshot('library-panel');
  });

  test('outline: Space on a focused folder row expands and selects it without scrolling the panel', async (page, url) => {
    await page.open(url);
    const specs = [{ type: 'bpmn:SubProcess', isExpanded: true, name: 'Review', at: { x: 400, y: 700 } }];
    specs.push({ type: 'bpmn:Task', name: 'Draft', parent: 0, at: { x: 340, y: 700 } }, { type: 'bpmn:Task', name: 'Approve', parent: 0, at: { x: 470, y: 700 } });
    for (let i = 0; i < 30; i++) specs.push({ type: 'bpmn:Task', name: `Step ${String(i).padStart(2, '0')}` });
    const [reviewId] = await addShapes(page, specs);
    await openPanel(page, 'Outline');
    await until(() => page.run('return document.querySelectorAll(".row").length > 30'), 'the outline rows');
    assert.ok(await page.run('const b = document.querySelector(".panel-body"); return b.scrollHeight > b.clientHeight'), 'the rows overflow');
    await page.run('document.querySelector(".row").focus()');
    await page.press(' ');
    await page.settle();
    await page.expect('return document.querySelector(".panel-body").scrollTop', 0);
    await page.expect(
      'return [...document.querySelectorAll(".row")].slice(0, 3).map((r) => r.textContent.replace(/\\s+/g, " ").trim())',
      ['▼ 📂 Review', '□ Approve', '□ Draft'],
    );
    await page.expect('return window.__frame.service("selection").get()[0]?.id', reviewId);
    await page.expect('return document.querySelector(".row").classList.contains("selected")', true);
    await page.screenshot('outline-panel');
  });

  test('outline: a collapsed sub-process is listed where it stands and as the folder of its plane, which activation shows', async (page, url) => {
    await page.open(url);
    await openPanel(page, 'Outline');
    await page.run('return window.__frame.service("bpmnjs").importXML(arguments[0])', COLLAPSED_DIAGRAM);
    await until(() => page.run('return document.querySelectorAll(".row").length === 3'), 'the rows after the import');
    const rows = () => page.run('return [...document.querySelectorAll(".row")].map((r) => r.textContent.replace(/\\s+/g, " ").trim())');
    assert.deepEqual(await rows(), ['▶ 📁 Prepare', '▶ 📁 Prepare', '○ Begin']);
    const rootId = () => page.run('return window.__frame.service("canvas").getRootElement().id');
    await page.run('document.querySelectorAll(".row")[1].click()');
    await until(async () => (await rootId()) === 'Sub_plane', 'the plane on the canvas');
    assert.deepEqual(await rows(), ['▶ 📁 Prepare', '▼ 📂 Prepare', '□ Inner', '○ Begin']);

    await page.run('const c = window.__frame.service("canvas"); c.setRootElement(c.findRoot("Process_1") ?? c.getRootElements()[0])');
    assert.equal(await rootId(), 'Process_1');
    await page.run('document.querySelectorAll(".row")[2].click()');
    await until(async () => (await rootId()) === 'Sub_plane', 'the inner element’s plane');
    await page.expect('return window.__frame.service("selection").get().map((e) => e.id)', []);
  });

  test('help: the entry of the selected element, and the diagram once the selection is emptied', async (page, url) => {
    await page.open(url);
    await openPanel(page, 'Help');
    const [taskId] = await addShapes(page, [{ type: 'bpmn:Task', stepType: 'decision-record' }]);
    await page.run('const f = window.__frame; f.service("selection").select(f.service("elementRegistry").get(arguments[0]));', taskId);
    await until(() => page.run('return document.querySelector(".type-name")?.textContent === "Decision Record"'), 'the help entry');
    await page.expect('return document.querySelectorAll(".field-item").length', 6);
    await page.run('window.__frame.service("selection").select(null)');
    await until(() => page.run('return document.querySelector(".type-name")?.textContent === "Diagram"'), 'the diagram entry');
    await page.screenshot('help-panel');
  });
}
