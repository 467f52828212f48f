// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { availableStack, FONT_STACK_PROPERTY, forgetPageFontStack, FULL_FONT_STACK, pageFontStack } from '.';

describe('the page font stack', () => {
  afterEach(() => forgetPageFontStack());

  it.each([
    ['no named family', [], 'sans-serif'],
    ['one of them', ['"Segoe UI"'], '"Segoe UI", sans-serif'],
    ['two, in the stack\'s order', ['"Segoe UI"', '-apple-system'], '-apple-system, "Segoe UI", sans-serif'],
    ['all of them', ['-apple-system', 'BlinkMacSystemFont', '"Segoe UI"'], FULL_FONT_STACK],
  ])('keeps the families the system has: %s', (_, present, stack) => {
    expect(availableStack((family) => present.includes(family))).toBe(stack);
  });

  it('is worked out once and given to the style rules on the root', () => {
    let probes = 0;
    const probe = () => {
      probes += 1;
      return (family: string) => family === 'BlinkMacSystemFont';
    };
    expect(pageFontStack(probe)).toBe('BlinkMacSystemFont, sans-serif');
    expect(pageFontStack(probe)).toBe('BlinkMacSystemFont, sans-serif');
    expect(probes).toBe(1);
    expect(document.documentElement.style.getPropertyValue(FONT_STACK_PROPERTY)).toBe('BlinkMacSystemFont, sans-serif');
  });

  it('is the whole stack, and leaves the style rules their own, where text cannot be measured', () => {
    expect(pageFontStack(() => null)).toBe(FULL_FONT_STACK);
    expect(document.documentElement.style.getPropertyValue(FONT_STACK_PROPERTY)).toBe('');
  });
});
