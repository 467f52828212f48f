import { describe, expect, it } from 'vitest';
import { StepTypeUpkeep, type UpkeepJob } from './entry-upkeep';

function upkeep() {
  const deferred: (() => void)[] = [];
  const ran: [UpkeepJob, string][] = [];
  const subject = new StepTypeUpkeep(
    (work) => deferred.push(work),
    (job, stepType) => ran.push([job, stepType]),
  );
  const runDeferred = () => deferred.splice(0).forEach((work) => work());
  return { subject, deferred, ran, runDeferred };
}

describe('step-type upkeep', () => {
  it.each<[string, [UpkeepJob, string][], [UpkeepJob, string][]]>([
    ['one job per step type for many shapes', [['prune', 'a'], ['prune', 'b'], ['prune', 'a'], ['prune', 'b']], [['prune', 'a'], ['prune', 'b']]],
    ['an import: old shapes go, new ones come', [['prune', 'a'], ['prune', 'a'], ['ensure', 'a'], ['ensure', 'b'], ['ensure', 'a']], [['prune', 'a'], ['ensure', 'a'], ['ensure', 'b']]],
    ['a job of the other direction in between keeps the order', [['prune', 'a'], ['ensure', 'a'], ['prune', 'a']], [['prune', 'a'], ['ensure', 'a'], ['prune', 'a']]],
    ['the empty step type is a step type of its own', [['ensure', ''], ['ensure', 'a'], ['ensure', '']], [['ensure', ''], ['ensure', 'a']]],
  ])('%s', (_, requests, expected) => {
    const { subject, deferred, ran, runDeferred } = upkeep();
    for (const [job, stepType] of requests) subject.request(job, stepType);
    expect(deferred).toHaveLength(1);
    expect(ran).toEqual([]);
    runDeferred();
    expect(ran).toEqual(expected);
  });

  it('defers a job asked for while the jobs run to a run of its own', () => {
    const deferred: (() => void)[] = [];
    const ran: [UpkeepJob, string][] = [];
    const subject: StepTypeUpkeep = new StepTypeUpkeep(
      (work) => deferred.push(work),
      (job, stepType) => {
        ran.push([job, stepType]);
        if (ran.length === 1) subject.request('prune', 'a');
      },
    );
    subject.request('prune', 'a');
    deferred.shift()!();
    expect(ran).toEqual([['prune', 'a']]);
    expect(deferred).toHaveLength(1);
    deferred.shift()!();
    expect(ran).toEqual([['prune', 'a'], ['prune', 'a']]);
  });
});
