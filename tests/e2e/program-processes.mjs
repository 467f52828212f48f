// The processes of the program that runs on one test desktop, from the
// kernel's process table: the program is told apart by its private HOME.
import { readdirSync, readFileSync } from 'node:fs';

import { descendantsOf } from './harness.mjs';

// The kernel keeps 15 characters of a process's name.
export const comm = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
};

// Whether the process runs still (it is neither gone nor ended unreaped).
export const alive = (pid) => {
  try {
    return !/^\S+ \(.*\) [ZX]/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
};

const startTime = (pid) => {
  try {
    return Number(readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ')[19]);
  } catch {
    return Infinity;
  }
};

// Processes of the desktop whose name or command line passes `test`.
export function desktopProcesses(desktop, test) {
  return readdirSync('/proc').filter((entry) => {
    if (!/^\d+$/.test(entry)) return false;
    try {
      const environ = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      return environ.includes(`HOME=${desktop.home}`) && test(entry, readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0'));
    } catch {
      return false;
    }
  }).map(Number);
}

export const programPids = (desktop) => desktopProcesses(desktop, (pid) => comm(pid) === 'kiv-strovo');

// The program's web processes, oldest first.
export function webProcesses(desktop) {
  const [program] = programPids(desktop);
  if (!program) return [];
  return descendantsOf(program).filter((pid) => comm(pid) === 'WebKitWebProces').sort((a, b) => startTime(a) - startTime(b));
}
