export { default } from './CustomPalette';
export { default as EntrylessPalette } from './EntrylessPalette';
