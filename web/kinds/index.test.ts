// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { sampleKind } from './test-support/signer';

// The page's own instances, wired to the page's local storage.
async function freshPage() {
  vi.resetModules();
  return import('./index');
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('the page instances', () => {
  it('read the preferences from local storage when the page starts and load the catalogue and stored kinds', async () => {
    localStorage.setItem('kiv-type-registry-v1', JSON.stringify({ disabledIds: ['a1b2c3d4-0001-0001-0001-000000000001'] }));
    localStorage.setItem('kiv-user-types-v1', JSON.stringify([{ ...sampleKind(), signature: 'A'.repeat(86) }]));
    const lines: string[] = [];
    vi.spyOn(console, 'info').mockImplementation((...args) => void lines.push(args.join(' ')));
    vi.spyOn(console, 'error').mockImplementation((...args) => void lines.push(args.join(' ')));

    const page = await freshPage();
    await page.loadTypeRegistry();
    expect(lines).toEqual([
      '[TypeRegistry] Loaded 46 built-in types.',
      `[TypeRegistry] Rejected user type: TypeDefinition "Review" (${sampleKind().id}) has an invalid or missing signature. Type rejected.`,
      '[TypeRegistry] Loaded 0/1 user types.',
    ]);
    expect(get(page.typeRegistry).types.size).toBe(46);
    expect(page.isEnabled('a1b2c3d4-0001-0001-0001-000000000001')).toBe(false);
    expect(page.getByStepType('prompt')?.name).toBe('Prompt');
    expect(page.getByBpmnTypeAndEvent('bpmn:Task')?.name).toBe('Task');
    expect(page.getById('a1b2c3d4-0001-0001-0001-000000000001')?.name).toBe('Start');
    expect(get(page.paletteTypes).map((kind) => kind.name)).toEqual(['End', 'Task', 'Category']);

    page.typeRegistry.setPaletteIds(['a1b2c3d4-0001-0005-0001-000000000001']);
    expect(JSON.parse(localStorage.getItem('kiv-type-registry-v1')!).paletteIds).toEqual(['a1b2c3d4-0001-0005-0001-000000000001']);
  });

  it('keep user kinds and the client id in local storage', async () => {
    const page = await freshPage();
    page.addUserType(sampleKind());
    expect(page.loadUserTypes()).toEqual([sampleKind()]);
    const id = page.clientId();
    expect(localStorage.getItem('kiv-client-id')).toBe(id);
  });
});
