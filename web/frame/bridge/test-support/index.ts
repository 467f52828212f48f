export { FakeShell, installFakeShell } from './fake-shell';
export type { FakeCommandHandler, FakeShellCall } from './fake-shell';
