// Mounts components for a jsdom test and removes them after each test.
// The test file itself must put Svelte's browser runtime in place:
//   vi.mock('svelte', () => import('../../node_modules/svelte/src/index-client.js'));
//   vi.mock('svelte/internal/init-operations', () => import('../../node_modules/svelte/src/internal/init-operations.js'));
import { mount, unmount, type Component } from 'svelte';
import { afterEach } from 'vitest';

const mountedNow: ReturnType<typeof mount>[] = [];

afterEach(() => {
  for (const component of mountedNow.splice(0)) unmount(component);
  document.body.replaceChildren();
});

export function mounted<Props extends Record<string, any>>(component: Component<Props>, props: Props): void {
  mountedNow.push(mount(component, { target: document.body, props }));
}
