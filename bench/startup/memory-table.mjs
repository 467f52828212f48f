// Memory of the program beside the bare modeler served by the floor: how
// much of the program's excess over the floor the toolkit alone brings, and
// what the program's page adds to it, with its guide shown and without.
import { median, printTable, ratio } from './table.mjs';

const KINDS = [
  ['pss', 'PSS'],
  ['uss', 'private memory'],
];

export function printMemoryBesideBare(samples) {
  const pick = (name, compositing, figure) => median(samples[name].filter((s) => s.compositing === compositing).map(figure));
  const rows = [];
  for (const [kind, label] of KINDS) {
    for (const compositing of [false, true]) {
      const figures = [
        [`${label} of all processes, compositing ${compositing ? 'on' : 'off'} (MiB)`, (s) => s[kind].ui + s[kind].web + s[kind].network],
        ['  web process', (s) => s[kind].web],
      ];
      for (const [name, figure] of figures) {
        const [p, r, b, f] = ['program', 'returning', 'bare', 'floor'].map((side) => pick(side, compositing, figure));
        rows.push([name, p.toFixed(1), r.toFixed(1), b.toFixed(1), f.toFixed(1), ratio(p, b), ratio(r, b), ratio(b, f)]);
      }
    }
  }
  console.log("\nmemory beside the bare modeler in the floor program (guide seen: a returning user's start), medians:");
  printTable([['row', 'program', 'guide seen', 'bare', 'floor', 'program/bare', 'seen/bare', 'bare/floor'], ...rows]);
}
