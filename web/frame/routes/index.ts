// The page has one route; any other path shows the error page.
export type Route = { kind: 'app' } | { kind: 'error'; status: number; message: string };

const APP_PATHS = new Set(['/', '/index.html']);

export function routeFor(pathname: string): Route {
  return APP_PATHS.has(pathname) ? { kind: 'app' } : { kind: 'error', status: 404, message: 'Not Found' };
}

export function failedRoute(error: unknown): Route {
  const message = error instanceof Error ? error.message : String(error);
  return { kind: 'error', status: 500, message };
}
