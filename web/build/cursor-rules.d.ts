import type { Plugin } from 'vite';

export const LAYERS_TAKE_NO_CURSOR: string;
export function narrowCursorRules(css: string): string;
export function cursorRulesPlugin(): Plugin;
