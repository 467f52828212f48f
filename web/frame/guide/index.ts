export { default as GettingStartedGuide } from './GettingStartedGuide.svelte';
export { GUIDE_SEEN_KEY, guideSeen, markGuideSeen } from './guide-flag';
export * from './guide-steps';
