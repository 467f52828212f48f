export { default, padUpdater } from './CustomContextPad';
