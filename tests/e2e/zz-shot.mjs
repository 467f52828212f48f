import { startScreen, tasksDiagram, shapeCss } from '/work/wt/screen-page/tests/e2e/screen-support.mjs';
const screen = await startScreen({ diagram: tasksDiagram([{ id: 'Task_A', x: 300, y: 150 }]), waitFor: shapeCss('Task_A') });
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const state = () => screen.session.execute(`return [window.__keys.splice(0), [...document.querySelectorAll('.palette-btn')].slice(0,4).map(b => b.getAttribute('aria-pressed')).join(), document.activeElement.className]`);
try {
  await screen.session.execute(`window.__keys = []; document.addEventListener('keyup', (e) => window.__keys.push('up:' + e.key + ':' + e.defaultPrevented), true); document.addEventListener('keydown', (e) => window.__keys.push('down:' + e.key), true);`);
  for (const tool of ['Hand tool', 'Space tool', 'Lasso tool']) {
    await screen.click(`.palette-btn[aria-label="${tool}"]`);
    await wait(500);
    console.log(tool, 'on', await state());
    screen.keys('Escape');
    await wait(800);
    console.log(tool, 'after Escape', await state());
    screen.keys('Escape');
    await wait(800);
    console.log(tool, 'after 2nd Escape', await state());
  }
} finally { await screen.close(); }
