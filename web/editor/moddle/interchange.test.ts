// Diagrams written by other tools: each must read, write and read again with
// the same model, element for element and attribute for attribute.
import { describe, expect, it } from 'vitest';
import { snapshotModel, treeDifferences } from '../test-support/model-snapshot';
import { createModdle, readXml, writeXml } from '../test-support/moddle';
import { patience } from '../../test-support/time-scale';

const FIXTURES: Record<string, string> = import.meta.glob('../test-fixtures/bpmn/*.bpmn', {
  query: '?raw',
  import: 'default',
  eager: true,
});
const textOf = (name: string) => FIXTURES[`../test-fixtures/bpmn/${name}`];
const files = Object.keys(FIXTURES).map((path) => path.split('/').pop()!).sort();

// Losses on the way through, by file: none are known.
const KNOWN_LOSSES: Record<string, string[]> = {};

describe('reference diagrams', { timeout: patience(120_000) }, () => {
  it('are all present', () => {
    expect(files).toHaveLength(21);
  });

  it.each(files)('%s survives import, export and import again', async (name) => {
    const moddle = createModdle();
    const text = textOf(name);
    const first = await readXml(text, moddle);
    const written = await writeXml(first.definitions, moddle);
    const second = await readXml(written, moddle);

    const before = snapshotModel(first.definitions);
    const after = snapshotModel(second.definitions);
    const lost = KNOWN_LOSSES[name] ?? [];
    expect(second.warnings).toEqual([]);
    expect(treeDifferences(before.tree, after.tree)).toEqual(lost);
    expect(after.counts).toEqual({ ...before.counts, attributes: before.counts.attributes - lost.length });
    expect(before.counts.diShapes).toBeGreaterThan(0);
  });
});
