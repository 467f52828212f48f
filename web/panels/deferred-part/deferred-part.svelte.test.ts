// @vitest-environment jsdom
import { createRawSnippet, flushSync } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import { mounted } from '../../test-support/mounted';
import { DeferredPart, partLoader } from '.';

const shown = (text: string) => createRawSnippet<[unknown]>((module) => ({ render: () => `<p class="shown">${text}: ${String(module())}</p>` }));

describe('partLoader', () => {
  it('fetches once while it succeeds, and again after a fetch that failed', async () => {
    const fetchModule = vi
      .fn<() => Promise<string>>()
      .mockRejectedValueOnce(new TypeError('Importing a module script failed.'))
      .mockResolvedValue('module');
    const part = partLoader(fetchModule);
    await expect(part.load()).rejects.toThrow('Importing a module script failed.');
    await expect(part.load()).resolves.toBe('module');
    expect(part.load()).toBe(part.load());
    expect(fetchModule).toHaveBeenCalledTimes(2);
  });
});

describe('DeferredPart', () => {
  it('shows the part once its module has arrived', async () => {
    mounted(DeferredPart, { part: partLoader(async () => 'help'), children: shown('part') });
    await vi.waitFor(() => expect(document.querySelector('.shown')?.textContent).toBe('part: help'));
    expect(document.querySelector('[role="alert"]')).toBeNull();
  });

  it('says why the part is missing, and closes it when it can be closed', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const onclose = vi.fn();
    const failing = partLoader<string>(() => Promise.reject(new TypeError('Importing a module script failed.')));
    mounted(DeferredPart, { part: failing, onclose, children: shown('part') });
    const alert = await vi.waitFor(() => document.querySelector<HTMLElement>('[role="alert"]') ?? Promise.reject(new Error('no alert yet')));
    expect(alert.textContent).toContain('could not be loaded (Importing a module script failed.)');
    expect(document.querySelector('.shown')).toBeNull();
    alert.querySelector('button')!.click();
    flushSync();
    expect(onclose).toHaveBeenCalledOnce();
    expect(console.error).toHaveBeenCalledWith('A part of the page could not be loaded:', expect.any(TypeError));
    vi.restoreAllMocks();
  });
});
