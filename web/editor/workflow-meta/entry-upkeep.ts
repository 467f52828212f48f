// Deferred upkeep of the step-type entries after task shapes come and go.
// Every added or removed task asks for one job (ensure or prune its step
// type), to run after the current command or import. Each job acts only on
// the diagram as it is when it runs, so a job asked for again for the same
// step type, with no job of the other direction asked for that step type in
// between, would find nothing left to do: it is dropped. An import or a
// deletion of thousands of tasks thus runs a few jobs per step type instead
// of one per task, each of which may scan the whole diagram.

export type UpkeepJob = 'ensure' | 'prune';

export class StepTypeUpkeep {
  private queue: [UpkeepJob, string][] = [];
  private readonly lastJob = new Map<string, UpkeepJob>();

  constructor(
    private readonly defer: (work: () => void) => void,
    private readonly run: (job: UpkeepJob, stepType: string) => void,
  ) {}

  request(job: UpkeepJob, stepType: string): void {
    if (this.lastJob.get(stepType) === job) return;
    this.lastJob.set(stepType, job);
    this.queue.push([job, stepType]);
    if (this.queue.length === 1) this.defer(() => this.flush());
  }

  private flush(): void {
    const jobs = this.queue;
    this.queue = [];
    this.lastJob.clear();
    for (const [job, stepType] of jobs) this.run(job, stepType);
  }
}
