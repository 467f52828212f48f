// Cases of the properties panel, its generated forms, the diagram form, the
// types panel and the kind editor in the real engine: typed input reaching
// the diagram as one command, what a save then writes, popover and dialog
// geometry, kinds dragged onto the canvas, and the kind editor's failures.
import assert from 'node:assert/strict';

const PENDING = 'A.1.0.bpmn';
const TASK_1 = '_ec59e164-68b4-4f94-98de-ffb1c58a84af';
const TASK_2 = '_820c21c0-45f3-473b-813f-06381cc637cd';
const START = '_93c466ab-b271-4376-a427-f4c353d55ce8';
const FLOW_1 = '_e16564d7-0c4c-413e-95f6-f668a3f851fb';
const BACKSPACE = '\uE003';

async function elementId(page, css) {
  return Object.values(await page.call('POST', '/element', { using: 'css selector', value: css }))[0];
}

const centre = (rect) => ({ x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 });

async function pointer(page, actions) {
  await page.call('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  await page.call('DELETE', '/actions');
}

const moveTo = ({ x, y }, duration = 0) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration, origin: 'viewport' });

async function drag(page, from, to, steps = 10) {
  const actions = [moveTo(from), { type: 'pointerDown', button: 0 }];
  for (let step = 1; step <= steps; step++) {
    actions.push(moveTo({ x: from.x + ((to.x - from.x) * step) / steps, y: from.y + ((to.y - from.y) * step) / steps }, 16));
  }
  actions.push({ type: 'pointerUp', button: 0 });
  await pointer(page, actions);
}

export function formCases({ test, until, KEY }) {
  // Replaces the field's text with real key presses: select all, then type.
  // Types over the field's text, and returns once the page has seen the
  // typing: the driver may answer before the keys reach a busy page.
  async function typeInto(page, css, text) {
    await page.click(css);
    await page.press('a', KEY.control);
    const id = await elementId(page, css);
    const inputs = await page.run('return window.__inputs');
    await page.call('POST', `/element/${id}/value`, { text: text === '' ? BACKSPACE : text });
    await until(async () => (await page.run('return window.__inputs')) > inputs, 'the page to see the typing');
  }

  const run = (page, body, ...args) => page.run(`const f = window.__frame; ${body}`, ...args);
  const selectById = (page, id) =>
    run(page, `const e = f.service('elementRegistry').get(arguments[0]); f.service('selection').select(e); return !!e;`, id);
  const property = (page, id, key) =>
    run(page, `return f.service('elementRegistry').get(arguments[0]).businessObject.get(arguments[1]) ?? null;`, id, key);
  const update = (page, id, properties) =>
    run(page, `const r = f.service('elementRegistry'); f.service('modeling').updateProperties(r.get(arguments[0]), arguments[1]);`, id, properties);
  const titles = (page) => page.run(`return [...document.querySelectorAll('.panel-heading span')].map((s) => s.textContent)`);

  async function openWithPanel(page, url, panelTitle) {
    await page.open(`${url}?pending=${PENDING}`);
    await until(() => page.run('return window.__frame.undoDepth() !== undefined'), 'the modeler');
    await until(() => page.run(`return document.querySelector('.status-path').textContent === window.__frame.pendingPath`), 'the file');
    const open = await page.run(`return document.querySelector('.activity-btn.active')?.title ?? ''`);
    if (!open.startsWith(panelTitle)) await page.click(`.activity-btn[title^="${panelTitle}"]`);
  }

  async function saveAndRead(page) {
    const writes = await page.run('return window.__frame.record.writes.length');
    await page.press('s', KEY.control);
    await until(() => page.run('return window.__frame.record.writes.length > arguments[0]', writes), 'the write');
    return page.run('return window.__frame.fileText(window.__frame.pendingPath)');
  }

  // The saved element's start tag, by id; the file keeps the prefix it was read with.
  const tagOf = (xml, id) => xml.match(new RegExp(`<\\w+:\\w+ [^>]*id="${id}"[^>]*>`))?.[0] ?? '';

  test('properties: a typed name is one command 300 ms after the last key, shows on the canvas and goes with one undo; Ctrl+S right after typing saves the text', async (page, url) => {
    await openWithPanel(page, url, 'Properties');
    const task = await page.run('return window.__frame.shapeCenter("bpmn:Task")');
    await page.clickAt(task.x, task.y);
    await until(async () => (await titles(page)).join('|') === 'Properties|Task', 'the task form');
    const panel = await page.rect('.properties-panel');
    assert.equal(panel.width, 300);
    assert.equal((await page.rect('.properties-panel .panel-header')).height, 50);
    assert.equal((await page.rect('.properties-panel textarea')).height > 100, true, 'the description shows 6 rows');
    await page.screenshot('properties-task-form');

    const depth = await page.run('return window.__frame.undoDepth()');
    await typeInto(page, '.properties-panel input[type="text"]', 'Review');
    await page.expect('return window.__frame.undoDepth()', depth, { what: 'nothing is written while typing' });
    await page.afterEdits();
    await page.expect('return window.__frame.undoDepth()', depth + 1);
    assert.equal(await property(page, TASK_1, 'name'), 'Review');
    const label = () => run(page, `return f.service('elementRegistry').getGraphics(arguments[0]).textContent`, TASK_1);
    assert.match(await label(), /Review/);
    await page.expect('return document.querySelector(".status-indicator").textContent', 'Unsaved changes');

    await run(page, `f.service('commandStack').undo();`);
    assert.equal(await property(page, TASK_1, 'name'), 'Task 1');
    await page.expect('return document.querySelector(".properties-panel input").value', 'Task 1', { what: 'the form follows the undo' });

    await typeInto(page, '.properties-panel textarea', 'Checks the draft');
    const saved = await saveAndRead(page);
    assert.match(tagOf(saved, TASK_1), /kiv:notes="Checks the draft"/);
    assert.match(tagOf(saved, TASK_1), /name="Task 1"/);
  });

  test('properties: clearing a field removes it from the file; a start event keeps its description as a plain attribute and shows it again', async (page, url) => {
    await openWithPanel(page, url, 'Properties');
    await selectById(page, START);
    await until(async () => (await titles(page)).join('|') === 'Properties|Start', 'the start form');
    await typeInto(page, '.properties-panel textarea', 'When a request arrives');
    await typeInto(page, '.properties-panel input[type="text"]', '');
    await page.afterEdits();
    let saved = await saveAndRead(page);
    assert.match(tagOf(saved, START), /\snotes="When a request arrives"/);
    assert.doesNotMatch(tagOf(saved, START), /\sname=/);

    await selectById(page, TASK_2);
    await until(async () => (await titles(page)).join('|') === 'Properties|Task', 'the task form');
    await selectById(page, START);
    await until(async () => (await page.run('return document.querySelector(".properties-panel textarea")?.value')) === 'When a request arrives', 'the stored description');
    await typeInto(page, '.properties-panel input[type="text"]', 'Request');
    saved = await saveAndRead(page);
    assert.match(tagOf(saved, START), /name="Request"[^>]*notes="When a request arrives"/);
  });

  test('properties: the switcher opens under its button at its right edge, closes on a press outside, and Tool to Context is one undo step', async (page, url) => {
    await openWithPanel(page, url, 'Properties');
    await update(page, TASK_2, { stepType: 'tool', returns: 'a list', language: 'python' });
    await selectById(page, TASK_2);
    await until(async () => (await titles(page)).join('|') === 'Properties|Tool', 'the tool form');
    await page.click('button[title="Change type"]');
    const button = await page.rect('button[title="Change type"]');
    const popover = await page.rect('.switch-popover');
    assert.deepEqual([button.width, button.height], [22, 22]);
    assert.equal(Math.round(popover.y), Math.round(button.y + button.height + 4));
    assert.equal(Math.round(popover.x + popover.width), Math.round(button.x + button.width));
    assert.ok(popover.height <= 320 && popover.width >= 180);
    await page.screenshot('properties-type-switcher');
    await page.expect('return document.querySelector(".switch-entry.active .entry-name").textContent', 'Tool');

    await page.click('.properties-panel .panel-body');
    await page.expect('return document.querySelector(".switch-popover")', null);

    await page.click('button[title="Change type"]');
    const depth = await page.run('return window.__frame.undoDepth()');
    await page.run(`[...document.querySelectorAll('.switch-entry')].find((e) => e.textContent.includes('Context')).click()`);
    await until(async () => (await titles(page)).join('|') === 'Properties|Context', 'the context form');
    await page.expect('return window.__frame.undoDepth()', depth + 1);
    assert.deepEqual(
      [await property(page, TASK_2, 'stepType'), await property(page, TASK_2, 'returns'), await property(page, TASK_2, 'name')],
      ['context', null, 'Task 2'],
    );
    await run(page, `f.service('commandStack').undo();`);
    assert.deepEqual([await property(page, TASK_2, 'stepType'), await property(page, TASK_2, 'returns')], ['tool', 'a list']);
    await until(async () => (await titles(page)).join('|') === 'Properties|Tool', 'the tool form again');
  });

  test('properties: WebKit shows an unknown select value as no choice, keeps the last number of a cleared number input, and key-value rows reach the file', async (page, url) => {
    await openWithPanel(page, url, 'Properties');
    await update(page, TASK_1, { stepType: 'risk', probability: 'unheard-of' });
    await selectById(page, TASK_1);
    await until(async () => (await titles(page)).join('|') === 'Properties|Risk', 'the risk form');
    await page.expect('return document.getElementById("Probability").selectedIndex', -1);
    await page.screenshot('properties-risk-form');
    await typeInto(page, '.properties-panel input[type="text"]', 'Vendor risk');
    await page.afterEdits();
    assert.equal(await property(page, TASK_1, 'probability'), 'unheard-of', 'written back unchanged');

    await update(page, TASK_2, { stepType: 'story' });
    await selectById(page, TASK_2);
    await until(async () => (await titles(page)).join('|') === 'Properties|Story', 'the story form');
    await typeInto(page, '#Story\\ Points', '8');
    await page.afterEdits();
    assert.equal(await property(page, TASK_2, 'storyPoints'), '8');
    await typeInto(page, '#Story\\ Points', '');
    await page.afterEdits();
    assert.equal(await property(page, TASK_2, 'storyPoints'), '8', 'a cleared input keeps the last number');

    await update(page, TASK_2, { stepType: 'tool' });
    await until(async () => (await titles(page)).join('|') === 'Properties|Tool', 'the tool form');
    await page.screenshot('properties-tool-form');
    await page.click('.properties-panel button.add');
    await page.click('.properties-panel button.add');
    await typeInto(page, '.properties-panel .key-value input', 'query');
    let saved = await saveAndRead(page);
    assert.match(saved, /<kiv:properties>\s*<kiv:property name="query" type="str" \/>\s*<kiv:property name="" type="str" \/>\s*<\/kiv:properties>/);
    await page.click('.properties-panel button.remove');
    await page.click('.properties-panel button.remove');
    saved = await saveAndRead(page);
    assert.doesNotMatch(saved, /kiv:properties/);
  });

  test('properties: a number field left after text that is no number shows the number it holds; a name broken over lines shows and keeps its break', async (page, url) => {
    await openWithPanel(page, url, 'Properties');
    await update(page, TASK_1, { stepType: 'kpi' });
    await selectById(page, TASK_1);
    await until(async () => (await titles(page)).join('|') === 'Properties|KPI', 'the KPI form');
    await typeInto(page, '#Target\\ Value', '9x5');
    await page.afterEdits();
    assert.equal(String(await property(page, TASK_1, 'target')), '9');
    const target = () => page.run('const input = document.getElementById("Target Value"); return [input.value, input.validity.badInput];');
    assert.deepEqual(await target(), ['', true], 'the engine holds the typed text as no number');
    await page.click('.properties-panel .panel-body');
    assert.deepEqual(await target(), ['9', false], 'left, the field shows the number held');
    await page.screenshot('properties-number-left');

    const name = 'Customer\nhistory \u{1F680}';
    await update(page, TASK_2, { name });
    await selectById(page, TASK_2);
    await until(async () => (await titles(page)).join('|') === 'Properties|Task', 'the task form');
    const box = () => page.run('const box = document.getElementById("Name"); return [box.tagName, box.value, box.rows];');
    assert.deepEqual(await box(), ['TEXTAREA', name, 2]);
    await page.screenshot('properties-name-lines');
    // Typed at the end, as a user adds to the name.
    await page.call('POST', `/element/${await elementId(page, '#Name')}/value`, { text: ' log' });
    await page.afterEdits();
    assert.equal(await property(page, TASK_2, 'name'), `${name} log`);
  });

  test('properties: a new Prompt task shows no Temperature and writes none until the slider moves; a stored 0.3 shows at 0.3', async (page, url) => {
    await openWithPanel(page, url, 'Properties');
    await update(page, TASK_1, { stepType: 'prompt' });
    await selectById(page, TASK_1);
    await until(async () => (await titles(page)).join('|') === 'Properties|Prompt', 'the prompt form');
    const slider = () =>
      page.run(`const s = document.getElementById('Temperature');
        return { value: s.value, unset: s.classList.contains('unset'), shown: s.closest('.kiv-field').querySelector('.range-value').textContent };`);
    // The engine puts a slider without a value at the middle of its range; the
    // thumb is hidden while nothing is stored (the screenshot shows it).
    assert.deepEqual(await slider(), { value: '0.5', unset: true, shown: '' });
    await page.screenshot('prompt-form-new');
    await typeInto(page, '.properties-panel input[type="text"]', 'Summarise');
    await page.afterEdits();
    // What the page held if the commit is missing: the field, the stack and the clock.
    const seen = () =>
      page.run(`return JSON.stringify({ field: document.querySelector('.properties-panel input[type="text"]')?.value,
        notice: !!document.querySelector('.read-only-notice'), depth: window.__frame.undoDepth(),
        lastInputAt: window.__lastInputAt, now: performance.now() })`);
    assert.equal(await property(page, TASK_1, 'name'), 'Summarise', await seen());
    assert.equal(await property(page, TASK_1, 'temperature'), null, 'nothing written for the untouched slider');

    const track = await page.rect('#Temperature');
    await page.clickAt(track.x + track.width * 0.7, track.y + track.height / 2);
    await page.afterEdits();
    const moved = await slider();
    assert.equal(moved.unset, false);
    assert.ok(Math.abs(Number(await property(page, TASK_1, 'temperature')) - 0.7) <= 0.1, moved.value);

    await update(page, TASK_2, { stepType: 'prompt', temperature: 0.3 });
    await selectById(page, TASK_2);
    await until(async () => (await titles(page)).join('|') === 'Properties|Prompt' && (await slider()).shown === '0.3', 'the stored prompt');
    assert.deepEqual(await slider(), { value: '0.3', unset: false, shown: '0.3' });
  });

  test('diagram form: the background shows the diagram; its name reaches the process and the definitions; a connection renamed to nothing loses its name', async (page, url) => {
    await openWithPanel(page, url, 'Properties');
    await run(page, `f.service('selection').select(null);`);
    await until(async () => (await titles(page)).join('|') === 'Properties|Diagram', 'the diagram form');
    await page.screenshot('properties-diagram-form');
    await page.expect('return document.querySelector("button[title=\'Change type\']")', null);
    await typeInto(page, '#Name', 'Intake');
    await typeInto(page, '#Description', 'Route each request');
    let saved = await saveAndRead(page);
    assert.match(saved, /<semantic:definitions [^>]*name="Intake"/);
    assert.match(saved, /<semantic:process [^>]*name="Intake"/);
    assert.match(saved, /<kiv:workflowMeta [^>]*description="Route each request"/);

    await update(page, FLOW_1, { name: 'yes' });
    await selectById(page, FLOW_1);
    await until(async () => (await titles(page)).join('|') === 'Properties|Connection', 'the connection field');
    await page.expect('return document.querySelector(".properties-panel input").value', 'yes');
    await typeInto(page, '.properties-panel input', '');
    await page.afterEdits();
    saved = await saveAndRead(page);
    assert.doesNotMatch(tagOf(saved, FLOW_1), /\sname=/);
  });

  test('types panel: Timer Start, Group and Context dragged from their handles become a timer start, an expanded sub-process and a context task', async (page, url) => {
    await openWithPanel(page, url, 'Types');
    const panel = await page.rect('.side-panel');
    assert.equal(panel.width, 300);
    const canvas = await page.rect('.canvas-area');
    const drops = [
      ['Workflow', 'Timer Start', { x: canvas.x + 150, y: canvas.y + canvas.height - 120 }],
      ['Workflow', 'Group', { x: canvas.x + 420, y: canvas.y + canvas.height - 150 }],
      ['AI', 'Context', { x: canvas.x + 700, y: canvas.y + canvas.height - 120 }],
    ];
    for (const [category, name, at] of drops) {
      const open = await page.run(
        `const h = [...document.querySelectorAll('.category-header')].find((e) => e.querySelector('.category-label').textContent === arguments[0]);
         if (!h.querySelector('.arrow.open')) h.querySelector('.collapse').click();
         return true;`,
        category,
      );
      assert.ok(open);
      await until(() => page.run(`return [...document.querySelectorAll('.handle')].some((e) => e.title === 'Drag to place ' + arguments[0])`, name), `the ${name} handle`);
      const handle = await page.run(
        `const h = [...document.querySelectorAll('.handle')].find((e) => e.title === 'Drag to place ' + arguments[0]);
         h.scrollIntoView({ block: 'center' });
         const r = h.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height };`,
        name,
      );
      await drag(page, centre(handle), at);
    }
    const types = await run(
      page,
      `return f.service('elementRegistry').filter((e) => !e.labelTarget).map((e) => [e.type, e.businessObject.stepType ?? null,
         (e.businessObject.eventDefinitions ?? []).map((d) => d.$type).join(), e.di?.isExpanded ?? null]);`,
    );
    assert.ok(types.some(([type, , definitions]) => type === 'bpmn:StartEvent' && definitions === 'bpmn:TimerEventDefinition'), 'a timer start');
    assert.ok(types.some(([type, , , expanded]) => type === 'bpmn:SubProcess' && expanded === true), 'an expanded group');
    assert.ok(types.some(([type, stepType]) => type === 'bpmn:Task' && stepType === 'context'), 'a context task');
    await page.screenshot('types-panel-after-drags');
    const footer = await page.rect('.types-footer');
    assert.ok(footer.y + footer.height <= panel.y + panel.height + 1, 'the footer stays in view');
  });

  test('kind editor: the field-type drop-down shows each label clear of its chevron', async (page, url) => {
    await openWithPanel(page, url, 'Types');
    await page.click('.create');
    await page.click('.add-field');
    // The room for text: the box less its padding, and never under the
    // chevron drawn 9 px from the right edge, 10 px wide.
    const fits = await page.run(`
      const select = document.querySelector('.field-row select');
      const style = getComputedStyle(select);
      const room = select.clientWidth - parseFloat(style.paddingLeft) - Math.max(parseFloat(style.paddingRight), 9 + 10 + 2);
      const context = document.createElement('canvas').getContext('2d');
      context.font = style.fontWeight + ' ' + style.fontSize + ' ' + style.fontFamily;
      return [...select.options].map((option) => [option.label, context.measureText(option.label).width <= room]);`);
    assert.deepEqual(fits.filter(([, fit]) => !fit), [], 'labels cut under the chevron');
    assert.deepEqual(fits.map(([label]) => label), ['Text', 'Textarea', 'Code', 'Select', 'Number', 'Range', 'Boolean', 'List']);
    const row = await page.rect('.field-row');
    const dialog = await page.rect('[role="dialog"]');
    assert.ok(row.x + row.width <= dialog.x + dialog.width, 'the row stays inside the dialog');
  });

  test('kind editor: a dialog of at most 480 px over the dimmed window; a refusal lists its details; a signature that does not verify stores nothing; Escape closes', async (page, url) => {
    await openWithPanel(page, url, 'Types');
    await page.click('.create');
    const backdrop = await page.rect('.backdrop');
    assert.deepEqual([backdrop.x, backdrop.y, backdrop.width, backdrop.height], [0, 0, backdrop.vw, backdrop.vh]);
    const dialog = await page.rect('[role="dialog"]');
    assert.ok(dialog.width <= 480 && dialog.height <= dialog.vh * 0.9 + 1);
    await page.expect('return document.activeElement.closest("[role=dialog]")', null, { what: 'no field takes the focus' });

    await page.run(`
      let calls = 0;
      window.fetch = async () => {
        calls++;
        if (calls === 1) return new Response(JSON.stringify({ error: 'Refused', details: ['name is taken'] }), { status: 422 });
        return new Response(JSON.stringify({ signature: 'A'.repeat(86) }), { status: 200 });
      };`);
    await typeInto(page, '#cte-name', 'Audit Step');
    await page.expect('return document.getElementById("cte-step").placeholder', 'audit-step');
    await page.click('.save');
    await until(() => page.run('return document.querySelector(".error-message")?.textContent'), 'the refusal');
    await page.expect('return document.querySelector(".error-message").textContent', 'Refused');
    await page.expect('return [...document.querySelectorAll(".error-details li")].map((li) => li.textContent)', ['name is taken']);
    await page.screenshot('kind-editor-refusal');
    await page.click('.retry');
    await until(() => page.run('return /invalid or missing signature/.test(document.querySelector(".error-message")?.textContent ?? "")'), 'the rejection');
    await page.expect('return localStorage.getItem("kiv-user-types-v1")', null);

    await page.click('#cte-name');
    await page.press(KEY.escape);
    await page.expect('return document.querySelector("[role=dialog]")', null);
  });
}
