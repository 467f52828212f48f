// Form controls for the panels and the debounced commit they share.
export { debounce, COMMIT_DELAY_MS } from './debounce';
