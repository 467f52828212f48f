// Forms generated from a kind's field list for one element.
export { default as PropertyForm } from './PropertyForm.svelte';
export { controlFor, type ControlSpec } from './control-spec';
export {
  KindForm,
  kindFormLayout,
  readFormValue,
  readFormValues,
  type FormElement,
  type FormModeler,
  type FormValues,
  type KindFormLayout,
  type KindFormOptions,
} from './kind-form';
