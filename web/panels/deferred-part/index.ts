// Parts of the page fetched as chunks of their own when first needed.
export { default as DeferredPart } from './DeferredPart.svelte';
export { partFailureText, partLoader, type PartLoader } from './deferred-part';
