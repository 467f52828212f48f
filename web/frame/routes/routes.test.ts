import { describe, expect, it } from 'vitest';
import { failedRoute, routeFor } from '.';

describe('routes', () => {
  it.each([
    ['/', { kind: 'app' }],
    ['/index.html', { kind: 'app' }],
    ['/elsewhere', { kind: 'error', status: 404, message: 'Not Found' }],
  ])('%s shows %j', (path, route) => expect(routeFor(path)).toEqual(route));

  it('shows a page that failed to build as a 500 with its message', () => {
    expect(failedRoute(new Error('no canvas'))).toEqual({ kind: 'error', status: 500, message: 'no canvas' });
  });
});
