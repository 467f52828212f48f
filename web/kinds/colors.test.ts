import { describe, expect, it } from 'vitest';
import { kindColorOr } from './colors';

describe('kind colours where they are drawn', () => {
  it.each<[unknown, string]>([
    ['#F3F4F6', '#F3F4F6'],
    ['#0f172a', '#0f172a'],
    ['transparent', 'transparent'],
    ['red', '#64748B'],
    ['#fff', '#64748B'],
    ['#12345g', '#64748B'],
    ['#123456;background:url(https://x.example/)', '#64748B'],
    [' #123456', '#64748B'],
    [undefined, '#64748B'],
    [5, '#64748B'],
  ])('%s is drawn as %s', (value, drawn) => {
    expect(kindColorOr(value, '#64748B')).toBe(drawn);
  });
});
