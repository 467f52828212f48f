import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { debounce } from './debounce';

describe('debounce', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('runs once, the delay after the last of a burst of calls, with its arguments', () => {
    const fn = vi.fn();
    const run = debounce(fn, 300);
    for (let i = 1; i <= 5; i++) {
      run(i);
      vi.advanceTimersByTime(250);
    }
    expect(fn).not.toHaveBeenCalled();
    vi.advanceTimersByTime(49);
    expect(fn).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(fn).toHaveBeenCalledTimes(1);
    expect(fn).toHaveBeenCalledWith(5);
  });

  it('waits 300 ms by default and runs again for a later call', () => {
    const fn = vi.fn();
    const run = debounce(fn);
    run('a');
    vi.advanceTimersByTime(299);
    expect(fn).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    run('b');
    vi.advanceTimersByTime(300);
    expect(fn.mock.calls).toEqual([['a'], ['b']]);
  });
});
