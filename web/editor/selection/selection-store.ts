// The selected element, the window's modeler and the selected element's step
// type, shared between the editor and the panels. Every operation publishes
// a new record, so subscribers hear of it even when nothing changed.
import { writable, type Readable } from 'svelte/store';

export interface SelectableElement {
  businessObject?: { stepType?: string } | null;
}

// Each panel reads the element and the modeler through its own narrow view
// of them (and its tests publish small fakes), so the record leaves both open.
export interface SelectionState<Element = any, Modeler = any> {
  element: Element | null;
  modeler: Modeler | null;
  stepType: string;
}

export interface SelectionStore extends Readable<SelectionState> {
  setElement(element: SelectableElement | null): void;
  setStepType(stepType: string): void;
  setModeler(modeler: unknown): void;
}

export function createSelectionStore(): SelectionStore {
  const { subscribe, update } = writable<SelectionState>({ element: null, modeler: null, stepType: '' });
  return {
    subscribe,
    setElement: (element) =>
      update((state) => ({ ...state, element, stepType: element?.businessObject?.stepType || '' })),
    setStepType: (stepType) => update((state) => ({ ...state, stepType })),
    setModeler: (modeler) => update((state) => ({ ...state, modeler })),
  };
}

export const selectionStore = createSelectionStore();
