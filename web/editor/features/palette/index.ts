export { default } from './CustomPalette';
