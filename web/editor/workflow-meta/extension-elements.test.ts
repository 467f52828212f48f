import { describe, expect, it } from 'vitest';
import { createModdle } from '../test-support/moddle';
import { ensureExtensionElements, ensureExtensionValue } from '.';

describe('extension containers', () => {
  it('creates the container once, linked to its element', () => {
    const moddle = createModdle();
    const task = moddle.create('bpmn:Task', { id: 'T' });
    const container = ensureExtensionElements(task, moddle);
    expect(container.$type).toBe('bpmn:ExtensionElements');
    expect(container.$parent).toBe(task);
    expect(container.values).toEqual([]);
    expect(ensureExtensionElements(task, moddle)).toBe(container);
  });

  it('gives a container read without values an empty list', () => {
    const moddle = createModdle();
    const container = moddle.create('bpmn:ExtensionElements');
    const task = moddle.create('bpmn:Task', { extensionElements: container });
    expect(ensureExtensionElements(task, moddle).values).toEqual([]);
  });

  it('answers the first value of a type, creating it with its attributes when missing', () => {
    const moddle = createModdle();
    const process = moddle.create('bpmn:Process', { id: 'P' });
    const foreign = moddle.create('kiv:Properties');
    ensureExtensionElements(process, moddle).values.push(foreign);

    const meta = ensureExtensionValue(process, 'kiv:WorkflowMeta', moddle, { version: '2.0' });
    expect(meta).toMatchObject({ $type: 'kiv:WorkflowMeta', version: '2.0' });
    expect(meta.$parent).toBe(process.extensionElements);
    expect(process.extensionElements.values).toEqual([foreign, meta]);
    expect(ensureExtensionValue(process, 'kiv:WorkflowMeta', moddle, { version: '3.0' })).toBe(meta);
    expect(meta.version).toBe('2.0');
  });
});
