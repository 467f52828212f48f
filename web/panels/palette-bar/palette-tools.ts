// The four canvas tools at the top of the palette bar. Each starts a
// toolkit tool at the pointer of the click that chose it.
import type { EditorHandle } from '../../frame/documents/editor-handle';

export interface PaletteTool {
  id: string;
  title: string;
  iconClass: string;
  service: string;
  method: string;
}

export const paletteTools: readonly PaletteTool[] = [
  { id: 'hand-tool', title: 'Hand tool', iconClass: 'bpmn-icon-hand-tool', service: 'handTool', method: 'activateHand' },
  { id: 'lasso-tool', title: 'Lasso tool', iconClass: 'bpmn-icon-lasso-tool', service: 'lassoTool', method: 'activateSelection' },
  { id: 'space-tool', title: 'Space tool', iconClass: 'bpmn-icon-space-tool', service: 'spaceTool', method: 'activateSelection' },
  {
    id: 'connect-tool',
    title: 'Global connect tool',
    iconClass: 'bpmn-icon-connection-multi',
    service: 'globalConnect',
    method: 'start',
  },
];

export type ServiceSource = Pick<EditorHandle, 'getService'>;

/** Starts the tool with the click event; a missing service or method does nothing. */
export function activateTool(editor: ServiceSource | null | undefined, tool: PaletteTool, event: Event): void {
  const service = editor?.getService<Record<string, unknown>>(tool.service);
  const method = service?.[tool.method];
  if (typeof method === 'function') method.call(service, event);
}
