// The properties panel: the selection's editor, and the type switcher for tasks.
export { default as PropertiesPanel } from './PropertiesPanel.svelte';
export { kindOfElement, type PanelElement } from './kind-of-element';
export {
  ASSOCIATION_MESSAGE,
  LABEL_MESSAGE,
  NO_PROPERTIES_MESSAGE,
  NO_SELECTION_MESSAGE,
  panelBodyFor,
  panelTitle,
  READ_ONLY_NOTICE,
  type PanelBody,
} from './panel-body';
export { categoryLabel, switcherGroups, switchType, type SwitcherGroup, type SwitchTarget } from './type-switcher';
export { ConnectionNameEditor, connectionNameOf } from './connection-name';
export { formKey } from './form-key';
