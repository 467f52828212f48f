import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeShell, type FakeShell } from '../bridge/test-support';
import { askRelaunch, runUpdateCheck, UpdateDialogs } from '.';

const NOTHING_PENDING = 'No downloaded update is pending. Try checking for updates again.';

const readyQuestion = (version: string) => ({
  message: `KIV Strovo ${version} has been downloaded and is ready to install.\n\nRelaunch now to apply the update?`,
  title: 'Update Ready',
  kind: 'info',
  yesButtonLabel: 'Relaunch',
  noButtonLabel: 'Later',
});

let shell: FakeShell & { restore(): void };

beforeEach(() => {
  shell = installFakeShell('window-w0000000000000001');
  shell.on('plugin:dialog|message', () => null);
});
afterEach(() => shell.restore());

const messages = () => shell.callsOf('plugin:dialog|message').map((c) => c.args);
const questions = () => shell.callsOf('plugin:dialog|ask').map((c) => c.args);

describe('askRelaunch', () => {
  it('installs on "Relaunch" and leaves the update on "Later"', async () => {
    shell.on('plugin:dialog|ask', () => false);
    await askRelaunch('0.4.7');
    expect(questions()).toEqual([readyQuestion('0.4.7')]);
    expect(shell.callsOf('install_update')).toHaveLength(0);
    expect(messages()).toEqual([]);

    shell.on('plugin:dialog|ask', () => true);
    shell.on('install_update', () => new Promise(() => undefined)); // the program restarts
    void askRelaunch('0.4.7');
    await new Promise((r) => setTimeout(r, 0));
    expect(shell.callsOf('install_update')).toHaveLength(1);
    expect(messages()).toEqual([]);
  });

  it('shows a failed installation with the shell\'s text', async () => {
    shell.on('plugin:dialog|ask', () => true);
    shell.on('install_update', () => {
      throw NOTHING_PENDING;
    });
    await askRelaunch('1.2.0');
    expect(messages()).toEqual([
      { message: `Failed to install update:\n\n${NOTHING_PENDING}`, title: 'Update Error', kind: 'error' },
    ]);
  });
});

describe('runUpdateCheck', () => {
  it('tells that the program is up to date when there is no newer release', async () => {
    shell.on('check_for_updates', () => null);
    await runUpdateCheck();
    expect(messages()).toEqual([{ message: 'KIV Strovo is up to date.', title: 'No Updates Available', kind: 'info' }]);
    expect(questions()).toEqual([]);
  });

  it('asks to relaunch with the version found', async () => {
    shell.on('check_for_updates', () => '0.4.7');
    shell.on('plugin:dialog|ask', () => false);
    await runUpdateCheck();
    expect(questions()).toEqual([readyQuestion('0.4.7')]);
    expect(messages()).toEqual([]);
  });

  it('shows a failed check, and a failed installation as such', async () => {
    shell.on('check_for_updates', () => {
      throw 'error sending request for url (https://releases.kivstrovo.example/public/releases/latest.json)';
    });
    await runUpdateCheck();
    expect(messages()).toEqual([
      {
        message:
          'Failed to check for updates:\n\nerror sending request for url (https://releases.kivstrovo.example/public/releases/latest.json)',
        title: 'Update Error',
        kind: 'error',
      },
    ]);

    shell.calls.length = 0;
    shell.on('check_for_updates', () => '0.4.7');
    shell.on('plugin:dialog|ask', () => true);
    shell.on('install_update', () => {
      throw 'invalid updater binary format';
    });
    await runUpdateCheck();
    expect(messages()).toEqual([
      { message: 'Failed to install update:\n\ninvalid updater binary format', title: 'Update Error', kind: 'error' },
    ]);
  });
});

describe('UpdateDialogs', () => {
  it('shows a failed start-up check', async () => {
    await new UpdateDialogs().updateFailed('Could not fetch a valid release JSON from the remote');
    expect(messages()).toEqual([
      {
        message: 'Failed to check for updates:\n\nCould not fetch a valid release JSON from the remote',
        title: 'Update Error',
        kind: 'error',
      },
    ]);
  });

  it('asks once when a check on request is also announced', async () => {
    let answer: (relaunch: boolean) => void = () => undefined;
    shell.on('plugin:dialog|ask', () => new Promise<boolean>((resolve) => (answer = resolve)));
    shell.on('check_for_updates', () => '0.4.7');
    const dialogs = new UpdateDialogs();

    const announced = dialogs.updateReady('0.4.7'); // "update:ready" comes before the answer
    const checked = dialogs.checkForUpdates();
    await checked;
    expect(questions()).toHaveLength(1);
    answer(false);
    await announced;

    // Once answered, a later announcement asks again.
    shell.on('plugin:dialog|ask', () => false);
    await dialogs.updateReady('0.4.7');
    expect(questions()).toHaveLength(2);
    expect(shell.callsOf('install_update')).toHaveLength(0);
  });

  it('logs a dialog that cannot be shown and does not fail', async () => {
    const logged: string[] = [];
    const dialogs = new UpdateDialogs(undefined, (what) => logged.push(what));
    shell.on('plugin:dialog|message', () => {
      throw 'Command plugin:dialog|message not allowed by ACL';
    });
    await expect(dialogs.updateFailed('x')).resolves.toBeUndefined();
    expect(logged).toEqual(['The update error message']);
  });
});
