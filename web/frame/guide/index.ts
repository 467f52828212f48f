export { default as GettingStartedGuide } from './GettingStartedGuide.svelte';
export { guideSeen, markGuideSeen } from './guide-flag';
export * from './guide-steps';
