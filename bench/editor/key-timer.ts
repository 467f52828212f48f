// Times each key from the key event to the frame that shows its effect: the
// toolkit runs the key's command within the event, so the first animation
// frame after it paints the change, and the next one starts once that frame
// is done. The bench reads the figures back in order.
declare global {
  interface Window {
    __keyTimes?: { key: string; ms: number }[];
  }
}

export function installKeyTimer(): void {
  const times: { key: string; ms: number }[] = (window.__keyTimes = []);
  window.addEventListener(
    'keydown',
    (event) => {
      if (['Control', 'Shift'].includes(event.key)) return;
      const start = event.timeStamp;
      requestAnimationFrame(() => requestAnimationFrame(() => times.push({ key: event.key, ms: performance.now() - start })));
    },
    true,
  );
}
