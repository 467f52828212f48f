import { describe, expect, it } from 'vitest';
import { createShortcutHandler, matchShortcut, type ShortcutAction } from '.';

type Mods = { ctrl?: boolean; meta?: boolean; shift?: boolean; alt?: boolean };
const press = (key: string, { ctrl = false, meta = false, shift = false }: Mods) => ({
  key,
  ctrlKey: ctrl,
  metaKey: meta,
  shiftKey: shift,
});

describe('matchShortcut', () => {
  it.each<[string, Mods, ShortcutAction | null]>([
    ['z', { ctrl: true }, 'undo'],
    ['z', { meta: true }, 'undo'],
    ['z', { ctrl: true, alt: true }, 'undo'],
    ['z', { ctrl: true, shift: true }, 'redo'],
    ['Z', { ctrl: true }, 'redo'],
    ['Z', { ctrl: true, shift: true }, 'redo'],
    ['z', {}, null],
    ['z', { shift: true }, null],
    ['=', { ctrl: true }, 'zoomIn'],
    ['+', { ctrl: true, shift: true }, null],
    ['-', { ctrl: true }, 'zoomOut'],
    ['0', { meta: true }, 'fitViewport'],
    ['\\', { ctrl: true }, 'togglePanel'],
    ['L', { ctrl: true, shift: true }, 'toggleLibrary'],
    ['L', { ctrl: true }, null],
    ['l', { ctrl: true, shift: true }, null],
    ['s', { ctrl: true }, 'saveDocument'],
    ['S', { ctrl: true }, null],
    ['S', { ctrl: true, shift: true }, 'saveDocumentAs'],
    ['s', { ctrl: true, shift: true }, null],
    ['o', { ctrl: true }, 'openDocument'],
    ['O', { ctrl: true, shift: true }, null],
    ['n', { ctrl: true }, 'newDocument'],
    ['w', { ctrl: true }, null],
  ])('%s with %j gives %s', (key, mods, action) => expect(matchShortcut(press(key, mods))).toBe(action));
});

describe('handleShortcutKey', () => {
  const keyEvent = (key: string, mods: Mods, defaultPrevented = false) => {
    const event = { ...press(key, mods), defaultPrevented, prevented: 0, preventDefault: () => event.prevented++ };
    return event;
  };

  it('prevents the default and runs the action only on a match', () => {
    const ran: ShortcutAction[] = [];
    const handle = createShortcutHandler((action) => ran.push(action));
    const save = keyEvent('s', { ctrl: true });
    const typing = keyEvent('s', {});
    handle(save);
    handle(typing);
    expect(ran).toEqual(['saveDocument']);
    expect([save.prevented, typing.prevented]).toEqual([1, 0]);
  });

  it('leaves a key the canvas has already handled alone', () => {
    const ran: ShortcutAction[] = [];
    createShortcutHandler((action) => ran.push(action))(keyEvent('z', { ctrl: true }, true));
    expect(ran).toEqual([]);
  });
});
