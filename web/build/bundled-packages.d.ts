import type { Plugin } from 'vite';

export function packageFolderOf(id: string): string | undefined;
export function bundledPackagesPlugin(output?: string): Plugin;
