// The four canvas tools at the top of the palette bar. Each starts a
// toolkit tool at the pointer of the click that chose it.
import type { EditorHandle } from '../../editor/diagram-editor';

export interface PaletteTool {
  id: string;
  title: string;
  iconClass: string;
  service: string;
  method: string;
  /** The name the toolkit's tool manager knows the tool by. */
  toolName: string;
  /** The drags the tool runs under, as the toolkit names them: choosing the place, then the drag itself. */
  drags: readonly string[];
}

export const paletteTools: readonly PaletteTool[] = [
  {
    id: 'hand-tool',
    title: 'Hand tool',
    iconClass: 'bpmn-icon-hand-tool',
    service: 'handTool',
    method: 'activateHand',
    toolName: 'hand',
    drags: ['hand', 'hand.move'],
  },
  {
    id: 'lasso-tool',
    title: 'Lasso tool',
    iconClass: 'bpmn-icon-lasso-tool',
    service: 'lassoTool',
    method: 'activateSelection',
    toolName: 'lasso',
    drags: ['lasso.selection', 'lasso'],
  },
  {
    id: 'space-tool',
    title: 'Space tool',
    iconClass: 'bpmn-icon-space-tool',
    service: 'spaceTool',
    method: 'activateSelection',
    toolName: 'space',
    drags: ['spaceTool.selection', 'spaceTool'],
  },
  {
    id: 'connect-tool',
    title: 'Global connect tool',
    iconClass: 'bpmn-icon-connection-multi',
    service: 'globalConnect',
    method: 'start',
    toolName: 'global-connect',
    drags: ['global-connect', 'global-connect.drag'],
  },
];

export type ServiceSource = Pick<EditorHandle, 'getService'>;

/** Starts the tool with the click event; a missing service or method does nothing. */
export function activateTool(editor: ServiceSource | null | undefined, tool: PaletteTool, event: Event): void {
  const service = editor?.getService<Record<string, unknown>>(tool.service);
  const method = service?.[tool.method];
  if (typeof method === 'function') method.call(service, event);
}

interface ToolEvents {
  on(event: string, callback: (event: { tool?: string | null }) => void): void;
  off(event: string, callback: (event: { tool?: string | null }) => void): void;
}

interface DragState {
  context(): { prefix?: string } | null | undefined;
}

/** The palette tool whose drag this is, or null. */
export function toolOfDrag(prefix: string | undefined): string | null {
  return paletteTools.find((tool) => prefix !== undefined && tool.drags.includes(prefix))?.id ?? null;
}

/**
 * Tells `onChange` the id of the palette tool that is on, or null, each time
 * that changes: a tool started, ended by Escape, by a finished drag or by
 * another tool. What is on is the drag under way once each event has run:
 * the hand and space tools start themselves again after each drag, before
 * the tool manager lets them go, and the tool manager still counts a tool on
 * that was put away before its first drag. Answers the
 * remover, or null while the editor has no modeler to listen to yet.
 */
export function followActiveTool(editor: ServiceSource | null | undefined, onChange: (toolId: string | null) => void): (() => void) | null {
  const events = editor?.getService<ToolEvents>('eventBus');
  if (!events) return null;
  const dragging = editor?.getService<DragState>('dragging');
  let told: string | null = null;
  const tell = (id: string | null) => {
    if (id === told) return;
    told = id;
    onChange(id);
  };
  const listener = (event: { tool?: string | null }) => {
    if (!dragging) {
      tell(paletteTools.find((tool) => tool.toolName === event.tool)?.id ?? null);
      return;
    }
    queueMicrotask(() => tell(toolOfDrag(dragging.context()?.prefix)));
  };
  // A tool put away before its first drag (Escape right after choosing it)
  // is only cleaned up: neither the tool manager nor an end event hears it.
  const names = [
    'tool-manager.update',
    ...paletteTools.flatMap((tool) => tool.drags.flatMap((d) => [`${d}.ended`, `${d}.canceled`, `${d}.cleanup`])),
  ];
  for (const name of names) events.on(name, listener);
  return () => {
    for (const name of names) events.off(name, listener);
  };
}
