// A user kind whose name is longer than a task is wide, with the built-in kinds.
import { builtInTypes } from '../../kinds';
import { kindLookupOver } from '../kind-lookup';
import { kind } from '../test-support/kinds';

export const REVIEW_KIND = kind({
  name: '\u2714 My Review Step',
  stepType: 'my-review-step',
  icon: '\u2714',
  colors: { fill: '#ECFDF5', stroke: '#059669' },
});

export const withReviewKind = () => kindLookupOver([...builtInTypes, REVIEW_KIND]);
