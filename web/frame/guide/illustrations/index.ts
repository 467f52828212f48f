// The guide's pictures, one per step.
import './animations.css';
import StepGroup from './StepGroup.svelte';
import StepHandoff from './StepHandoff.svelte';
import StepProperties from './StepProperties.svelte';
import StepRule from './StepRule.svelte';
import StepWordmark from './StepWordmark.svelte';

export const GUIDE_ILLUSTRATIONS = [StepWordmark, StepGroup, StepRule, StepProperties, StepHandoff] as const;
