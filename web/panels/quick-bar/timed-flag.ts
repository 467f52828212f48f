// A state shown for a while after an action: "Copied!" for 1500 ms. A new
// action while it shows starts the time again.

export const COPIED_MS = 1500;

export class TimedFlag<Value> {
  private timer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private readonly onChange: (value: Value | null) => void,
    private readonly durationMs = COPIED_MS,
  ) {}

  show(value: Value, onExpired?: () => void): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.onChange(value);
    this.timer = setTimeout(() => {
      this.timer = undefined;
      this.onChange(null);
      onExpired?.();
    }, this.durationMs);
  }

  dispose(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
  }
}
