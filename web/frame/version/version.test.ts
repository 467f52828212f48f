import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { APP_VERSION } from '.';

describe('page version', () => {
  it('is the project version the program is built with', () => {
    const cmake = readFileSync(new URL('../../../CMakeLists.txt', import.meta.url), 'utf8');
    const projectVersion = cmake.match(/project\([\w-]+\s+VERSION\s+([\w.-]+)/)?.[1];
    expect(projectVersion).toBeTruthy();
    expect(APP_VERSION).toBe(projectVersion);
  });
});
