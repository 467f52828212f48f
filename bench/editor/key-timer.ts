// Times each key from the key event to the frame that shows its effect: the
// toolkit runs the key's command within the event, so the first animation
// frame after it paints the change, and the next one starts once that frame
// is done. A click is timed the same way from its press (the toolkit selects
// on the click, after the release), and so is each step of the wheel. The
// bench reads the figures back in order.
declare global {
  interface Window {
    __keyTimes?: { key: string; ms: number }[];
    __clickTimes?: number[];
    /** Per wheel step: its event and the frame after the one that shows it. */
    __wheelTimes?: { at: number; ms: number }[];
  }
}

const afterNextFrame = (done: () => void) => requestAnimationFrame(() => requestAnimationFrame(done));

export function installKeyTimer(): void {
  const times: { key: string; ms: number }[] = (window.__keyTimes = []);
  window.addEventListener(
    'keydown',
    (event) => {
      if (['Control', 'Shift'].includes(event.key)) return;
      const start = event.timeStamp;
      afterNextFrame(() => times.push({ key: event.key, ms: performance.now() - start }));
    },
    true,
  );
  const clicks: number[] = (window.__clickTimes = []);
  let pressedAt = 0;
  window.addEventListener('mousedown', (event) => (pressedAt = event.timeStamp), true);
  window.addEventListener('click', () => afterNextFrame(() => clicks.push(performance.now() - pressedAt)), true);
  const wheels: { at: number; ms: number }[] = (window.__wheelTimes = []);
  window.addEventListener(
    'wheel',
    (event) => {
      const start = event.timeStamp;
      afterNextFrame(() => wheels.push({ at: start, ms: performance.now() - start }));
    },
    true,
  );
}
