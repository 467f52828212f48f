// The four canvas tools at the top of the palette bar. Each starts a
// toolkit tool at the pointer of the click that chose it.
import type { EditorHandle } from '../../frame/documents/editor-handle';

export interface PaletteTool {
  id: string;
  title: string;
  iconClass: string;
  service: string;
  method: string;
  /** The name the toolkit's tool manager knows the tool by. */
  toolName: string;
}

export const paletteTools: readonly PaletteTool[] = [
  { id: 'hand-tool', title: 'Hand tool', iconClass: 'bpmn-icon-hand-tool', service: 'handTool', method: 'activateHand', toolName: 'hand' },
  { id: 'lasso-tool', title: 'Lasso tool', iconClass: 'bpmn-icon-lasso-tool', service: 'lassoTool', method: 'activateSelection', toolName: 'lasso' },
  { id: 'space-tool', title: 'Space tool', iconClass: 'bpmn-icon-space-tool', service: 'spaceTool', method: 'activateSelection', toolName: 'space' },
  {
    id: 'connect-tool',
    title: 'Global connect tool',
    iconClass: 'bpmn-icon-connection-multi',
    service: 'globalConnect',
    method: 'start',
    toolName: 'global-connect',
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

/**
 * Tells `onChange` the id of the palette tool that is on, or null, each time
 * the toolkit's tool manager switches tools (a tool started, ended by Escape,
 * by a finished drag or by another tool). Answers the remover.
 */
export function followActiveTool(editor: ServiceSource | null | undefined, onChange: (toolId: string | null) => void): () => void {
  const events = editor?.getService<ToolEvents>('eventBus');
  if (!events) return () => {};
  const listener = (event: { tool?: string | null }) =>
    onChange(paletteTools.find((tool) => tool.toolName === event.tool)?.id ?? null);
  events.on('tool-manager.update', listener);
  return () => events.off('tool-manager.update', listener);
}
