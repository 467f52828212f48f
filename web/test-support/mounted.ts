// Mounts components for a jsdom test and removes them after each test
// (the test configuration resolves Svelte's browser runtime).
import { mount, unmount, type Component } from 'svelte';
import { afterEach } from 'vitest';

const mountedNow: ReturnType<typeof mount>[] = [];

afterEach(() => {
  for (const component of mountedNow.splice(0)) void unmount(component);
  document.body.replaceChildren();
});

export function mounted<Props extends Record<string, any>>(component: Component<Props>, props: Props): void {
  mountedNow.push(mount(component, { target: document.body, props }));
}
