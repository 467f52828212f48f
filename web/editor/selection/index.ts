export {
  createSelectionStore,
  selectionStore,
  type SelectableElement,
  type SelectionState,
  type SelectionStore,
} from './selection-store';
export { getDisplayName, type NamedElement } from './display-name';
