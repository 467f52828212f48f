// @vitest-environment jsdom
import { flushSync } from 'svelte';
import { expect, it } from 'vitest';
import StatusBar from './StatusBar.svelte';
import { mounted } from '../../test-support/mounted';

it('shows the path and whether the document is saved', () => {
  const props = $state<{ filePath: string | null; isDirty: boolean }>({ filePath: null, isDirty: false });
  mounted(StatusBar, props);
  const read = () => [
    document.querySelector('.status-path')?.textContent,
    document.querySelector('.status-indicator')?.className.replace(/\s*svelte-\w+/g, ''),
    document.querySelector('.status-indicator')?.textContent,
  ];
  expect(read()).toEqual(['Untitled', 'status-indicator saved', 'Saved']);
  props.filePath = '/home/u/flows/intake.kiv';
  props.isDirty = true;
  flushSync();
  expect(read()).toEqual(['/home/u/flows/intake.kiv', 'status-indicator dirty', 'Unsaved changes']);
});
