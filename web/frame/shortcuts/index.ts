// Key presses and menu events, both mapped to the page's actions.
export type EditorAction = 'undo' | 'redo' | 'zoomIn' | 'zoomOut' | 'fitViewport';
export type PanelAction = 'togglePanel' | 'toggleLibrary';
export type FileAction = 'newDocument' | 'openDocument' | 'saveDocument' | 'saveDocumentAs';
export type ShortcutAction = EditorAction | PanelAction | FileAction;
export type MenuAction = Exclude<ShortcutAction, 'undo' | 'redo' | 'toggleLibrary'> | 'runUpdateCheck';

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

interface ShortcutRow {
  key: string;
  /** Absent: Shift is not looked at. */
  shift?: boolean;
  action: ShortcutAction;
}

// Tried in this order with Ctrl or Meta held; the key value is compared
// exactly, so Caps Lock turns "s" into "S" and Mod+s into nothing.
export const SHORTCUTS: readonly ShortcutRow[] = [
  { key: 'z', shift: false, action: 'undo' },
  { key: 'Z', action: 'redo' },
  { key: 'z', shift: true, action: 'redo' },
  { key: '=', action: 'zoomIn' },
  { key: '-', action: 'zoomOut' },
  { key: '0', action: 'fitViewport' },
  { key: '\\', action: 'togglePanel' },
  { key: 'L', shift: true, action: 'toggleLibrary' },
  { key: 's', shift: false, action: 'saveDocument' },
  { key: 'S', shift: true, action: 'saveDocumentAs' },
  { key: 'o', action: 'openDocument' },
  { key: 'n', action: 'newDocument' },
];

export function matchShortcut(press: KeyPress): ShortcutAction | null {
  if (!press.ctrlKey && !press.metaKey) return null;
  const row = SHORTCUTS.find((r) => r.key === press.key && (r.shift === undefined || r.shift === press.shiftKey));
  return row?.action ?? null;
}

export const MENU_EVENTS: Readonly<Record<string, MenuAction>> = {
  'menu:file-new': 'newDocument',
  'menu:file-open': 'openDocument',
  'menu:file-save': 'saveDocument',
  'menu:file-save-as': 'saveDocumentAs',
  'menu:zoom-in': 'zoomIn',
  'menu:zoom-out': 'zoomOut',
  'menu:fit': 'fitViewport',
  'menu:toggle-panel': 'togglePanel',
  'menu:check-for-updates': 'runUpdateCheck',
};

export interface ShortcutEvent extends KeyPress {
  readonly defaultPrevented: boolean;
  preventDefault(): void;
}

/**
 * The page-wide key handler. A key the canvas has already handled (its own
 * undo and zoom bindings prevent the default) is not acted on a second time.
 */
export function createShortcutHandler(run: (action: ShortcutAction) => void): (event: ShortcutEvent) => void {
  return (event) => {
    if (event.defaultPrevented) return;
    const action = matchShortcut(event);
    if (!action) return;
    event.preventDefault();
    run(action);
  };
}
