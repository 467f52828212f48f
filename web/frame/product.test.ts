import { describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';

describe('page document', () => {
  it('loads the icon from the web root and leaves the title to the program', () => {
    const html = readFileSync(new URL('../index.html', import.meta.url), 'utf8');
    expect(html).toContain('<html lang="en">');
    expect(html).toContain('href="/favicon.png"');
    expect(html).toMatch(/<title><\/title>/);
  });
});
