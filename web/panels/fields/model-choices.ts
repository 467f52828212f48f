// The model selector's entries: the inherited default first, then the models.
import { modelOptions } from '../../kinds/models';

export const INHERIT_DEFAULT_LABEL = '\u2014 inherit default \u2014';
export const MODEL_SELECT_ID = 'model-select';

export const modelChoices: readonly { value: string; label: string }[] = [
  { value: '', label: INHERIT_DEFAULT_LABEL },
  ...modelOptions,
];
