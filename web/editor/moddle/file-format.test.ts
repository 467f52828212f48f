// Reading keeps attributes under the names the file gave them, writing lays
// the text out as the toolkit's writer does, in a size linear in the model.
import { BpmnModdle } from 'bpmn-moddle';
import { describe, expect, it } from 'vitest';
import { readElementProperty } from '../properties';
import { diagramWith, flowElements } from '../test-support/diagrams';
import { createModdle, readXml, writeXml } from '../test-support/moddle';
import { patience } from '../../test-support/time-scale';
import { kivModdleDescriptor, MAX_INDENT_LEVELS } from '.';

const FIXTURES: Record<string, string> = import.meta.glob('../test-fixtures/bpmn/*.bpmn', {
  query: '?raw',
  import: 'default',
  eager: true,
});

const FOREIGN = 'xmlns:v="urn:vendor"';

async function roundTrip(processContent: string) {
  const moddle = createModdle();
  const { definitions, warnings } = await readXml(diagramWith(processContent), moddle);
  return { definitions, warnings, element: flowElements(definitions)[0], written: await writeXml(definitions, moddle) };
}

const lineOf = (xml: string, id: string) => xml.split('\n').find((line) => line.includes(`id="${id}"`))!.trim();
const attributes = (tag: string) => [...tag.matchAll(/ ([\w:]+)="([^"]*)"/g)].map(([, name, value]) => `${name}=${value}`).sort();

describe('attributes keep the names the file gave them', () => {
  it.each([
    ['a plain name of a kiv attribute on a task', '<bpmn:task id="T" status="open" />', { status: 'open' }, {}],
    ['on a specialised task', '<bpmn:userTask id="T" priority="high" notes="n" />', { priority: 'high', notes: 'n' }, {}],
    ['the prefixed form', '<bpmn:task id="T" kiv:status="open" />', {}, { status: 'open' }],
    ['both forms, with different values', '<bpmn:task id="T" status="theirs" kiv:status="ours" />', { status: 'theirs' }, { status: 'ours' }],
  ])('%s', async (_label, task, plain, declared) => {
    const { element, written } = await roundTrip(task);
    expect(element.$attrs).toEqual(plain);
    for (const [name, value] of Object.entries(declared)) expect(element.get(name)).toBe(value);
    for (const name of Object.keys(plain)) if (!(name in declared)) expect(element.get(name)).toBeUndefined();
    expect(attributes(lineOf(written, 'T'))).toEqual(attributes(task));
  });

  it('still lets program code reach the declared attributes by their local names', async () => {
    const { definitions, element } = await roundTrip('<bpmn:task id="T" status="theirs" />');
    element.set('status', 'ours');
    expect(readElementProperty(element, 'status')).toBe('ours');
    expect(attributes(lineOf(await writeXml(definitions), 'T'))).toEqual(['id=T', 'kiv:status=ours', 'status=theirs']);
    // The product's own elements carry their attributes without a prefix.
    const meta = await readXml(
      diagramWith('<bpmn:extensionElements><kiv:workflowMeta version="2"><kiv:taskTypeEntry stepType="rule" /></kiv:workflowMeta></bpmn:extensionElements>'),
    );
    expect(meta.definitions.rootElements[0].extensionElements.values[0].taskTypeEntries[0].stepType).toBe('rule');
  });

  it.each([
    ['both forms on a vendor element', '<v:limit type="plain" v:type="prefixed" />'],
    ['the prefixed form alone', '<v:limit v:type="prefixed" />'],
    ['a nested vendor element', '<v:outer><v:limit v:type="a" type="b" /></v:outer>'],
  ])('writes %s as read', async (_label, extension) => {
    const { written } = await roundTrip(
      `<bpmn:task id="T"><bpmn:extensionElements><v:wrap ${FOREIGN}>${extension}</v:wrap></bpmn:extensionElements></bpmn:task>`,
    );
    const limit = (text: string) => text.match(/<v:limit[^>]*>/)![0];
    expect(attributes(limit(written))).toEqual(attributes(limit(extension)));
  });
});

describe('writing looks only at the properties that are set', () => {
  const declaredCounts = (moddle: any) =>
    ['bpmn:Task', 'bpmn:SequenceFlow', 'bpmndi:BPMNShape'].map((type) => moddle.getType(type).$descriptor.properties.length);

  it('writes what one object of a type sets and its siblings do not', async () => {
    const { definitions, written } = await roundTrip(
      '<bpmn:task id="A" /><bpmn:task id="B" name="b" kiv:notes="n" persona="p" />' +
        '<bpmn:sequenceFlow id="F" sourceRef="A" targetRef="B" /><bpmn:sequenceFlow id="G" />',
    );
    expect(lineOf(written, 'A')).toBe('<bpmn:task id="A" />');
    expect(lineOf(written, 'B')).toBe('<bpmn:task id="B" name="b" kiv:notes="n" persona="p" />');
    expect(lineOf(written, 'F')).toBe('<bpmn:sequenceFlow id="F" sourceRef="A" targetRef="B" />');
    const task = flowElements(definitions)[0];
    task.set('status', 'open');
    expect(lineOf(await writeXml(definitions), 'A')).toBe('<bpmn:task id="A" kiv:status="open" />');
  });

  it('leaves the types as declared, also when the writer fails', async () => {
    const moddle = createModdle();
    const declared = declaredCounts(moddle);
    const { definitions } = await readXml(diagramWith('<bpmn:task id="A" name="a" />'), moddle);
    await writeXml(definitions, moddle);
    expect(declaredCounts(moddle)).toEqual(declared);
    // An object the writer cannot write: it has no type description.
    flowElements(definitions)[0].set('ioSpecification', { $type: 'bpmn:InputOutputSpecification' });
    await expect(writeXml(definitions, moddle)).rejects.toThrow();
    expect(declaredCounts(moddle)).toEqual(declared);
  });
});

// A vendor extension nested the given number of levels deep.
function nested(depth: number): string {
  return diagramWith(
    `<bpmn:extensionElements><v:level ${FOREIGN}>${'<v:level>'.repeat(depth - 1)}${'</v:level>'.repeat(depth)}</bpmn:extensionElements>`,
  );
}

// Each reads and writes a whole reference diagram twice.
describe('the written layout', { timeout: patience(120_000) }, () => {
  it.each(Object.keys(FIXTURES).sort())('of %s is the toolkit writer\'s', async (path) => {
    const plain = new BpmnModdle({ kiv: kivModdleDescriptor });
    const { rootElement } = await plain.fromXML(FIXTURES[path]);
    const { xml: expected } = await plain.toXML(rootElement, { format: true });
    const { definitions } = await readXml(FIXTURES[path]);
    const written = await writeXml(definitions);
    // Files with an attribute in their own vendor's namespace differ there,
    // and a carriage return is a reference where the toolkit writes it raw.
    if (written !== expected) {
      expect(written.replace(/ triso:constraintsType="[^"]*"/g, '').replace(/&#13;/g, '\r')).toBe(expected);
    }
  });

  it('stays linear in the model however deep the file nests', async () => {
    const depth = 5000;
    const input = nested(depth);
    const { definitions } = await readXml(input);
    const written = await writeXml(definitions);
    // Each level is an opening and a closing line, indented at most so far.
    expect(written.length).toBeLessThan(input.length + 2 * depth * (2 * MAX_INDENT_LEVELS + 1));
    const deepest = written.split('\n').find((line) => line.trim() === '<v:level />')!;
    expect(deepest.length - '<v:level />'.length).toBe(2 * MAX_INDENT_LEVELS);
    expect(await writeXml((await readXml(written)).definitions)).toBe(written);
  });
});
