import { describe, expect, it } from 'vitest';
import { statusIndicator, statusPathText, windowTitleText } from '.';

describe('window title', () => {
  it.each([
    ['Untitled', 'KIV Strovo 0.4.6'],
    ['intake.kiv', 'KIV Strovo 0.4.6 \u2014 intake.kiv'],
    ['flow', 'KIV Strovo 0.4.6 \u2014 flow'],
  ])('for %s reads %s', (name, title) => expect(windowTitleText('0.4.6', name)).toBe(title));
});

describe('status bar', () => {
  it('shows the full path, or Untitled', () => {
    expect(statusPathText('/home/u/flows/intake.kiv')).toBe('/home/u/flows/intake.kiv');
    expect(statusPathText(null)).toBe('Untitled');
  });

  it('reads Unsaved changes while dirty, else Saved', () => {
    expect(statusIndicator(true)).toEqual({ text: 'Unsaved changes', className: 'dirty' });
    expect(statusIndicator(false)).toEqual({ text: 'Saved', className: 'saved' });
  });
});
