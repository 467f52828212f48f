import type { Plugin } from 'vite';

export function woff2OnlyFontFaces(css: string): string;
export function woff2OnlyPlugin(): Plugin;
