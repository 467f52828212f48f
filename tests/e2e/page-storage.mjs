// The page's local storage on a desk, filled as the page itself fills it: a
// start of the program whose page stores the items, then the program's end;
// and the user's own kinds to fill it with.
import { randomUUID } from 'node:crypto';

import { launchApp, waitForStartUp } from './harness.mjs';
import { loadSigningKey, signDefinition } from '../../web/kinds/build/kind-signer.js';

// `items`: key to text. The page has finished its own start-up first, so
// that nothing it stores at start comes after the items.
export async function storeInPage(desktop, items, { browser } = {}) {
  const app = await launchApp({ desktop, browser });
  try {
    await waitForStartUp(app.session, { closeGuide: false });
    await app.session.execute('for (const [key, value] of arguments[0]) localStorage.setItem(key, value);', [Object.entries(items)]);
  } finally {
    await app.close();
  }
}

// What the kind editor makes, signed with the key in `keyFile`: task kinds
// of the user's own category with a small form, in the random order a user
// would have named them.
export function signedUserKinds(keyFile, count) {
  const privateKey = loadSigningKey(keyFile);
  return Array.from({ length: count }, (_, index) => {
    const name = `Review Step ${String((index * 7919) % count).padStart(String(count).length, '0')}`;
    const unsigned = {
      id: randomUUID(),
      version: '1.0.0',
      name,
      description: `Checks the work of step ${index} before it goes on.`,
      category: 'my',
      icon: 'R',
      colors: { fill: '#F3F4F6', stroke: '#6B7280' },
      bpmnType: 'bpmn:Task',
      stepType: name.toLowerCase().replace(/ /g, '-'),
      license: 'free',
      form: [
        { key: 'name', label: 'Name', type: 'text' },
        { key: 'notes', label: 'Notes', type: 'textarea' },
      ],
    };
    return { ...unsigned, signature: signDefinition(unsigned, privateKey) };
  });
}
