// What the properties panel shows for the selection: the first case that
// applies.
import { getDisplayName } from '../../editor/selection';
import type { TypeDefinition } from '../../kinds/types';
import { PLAIN_TASK, type PanelElement } from './kind-of-element';

export const NO_SELECTION_MESSAGE = 'Select an element to edit its properties.';
export const LABEL_MESSAGE = 'Select the connected element to edit its properties.';
export const ASSOCIATION_MESSAGE = 'Association connection';
export const NO_PROPERTIES_MESSAGE = 'No properties available for this element.';
export const READ_ONLY_NOTICE = 'Type disabled \u2014 read only';

export type PanelBody =
  | { case: 'message'; message: string; hint?: string }
  | { case: 'diagram' }
  | { case: 'connection' }
  | { case: 'kind'; kind: TypeDefinition; readonly: boolean };

export function panelBodyFor(
  element: PanelElement | null,
  kind: TypeDefinition | undefined,
  disabledIds: ReadonlySet<string>,
): PanelBody {
  if (!element) return { case: 'message', message: NO_SELECTION_MESSAGE };
  switch (element.type) {
    case 'bpmn:Process':
      return { case: 'diagram' };
    case 'bpmn:SequenceFlow':
      return { case: 'connection' };
    case 'label':
      return { case: 'message', message: LABEL_MESSAGE };
    case 'bpmn:Association':
    case 'bpmn:DataOutputAssociation':
      return { case: 'message', message: ASSOCIATION_MESSAGE };
  }
  if (kind) return { case: 'kind', kind, readonly: element.type === PLAIN_TASK && disabledIds.has(kind.id) };
  return { case: 'message', message: NO_PROPERTIES_MESSAGE, hint: String(element.type ?? '').replace('bpmn:', '') };
}

/** The header's title: the kind's name, else the element's display name. */
export function panelTitle(element: PanelElement | null, kind: TypeDefinition | undefined): string {
  const name = typeof kind?.name === 'string' ? kind.name : '';
  return name || getDisplayName(element) || '';
}
