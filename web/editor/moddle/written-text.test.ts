// @vitest-environment jsdom
// What the writer makes of what a file or a user put into the model: a text
// that an XML reader accepts, that gives every character back, and that the
// next save writes the same.
import { describe, expect, it } from 'vitest';
import { BPMN_DI_NS, BPMN_MODEL_NS, DD_DC_NS, DD_DI_NS } from '../namespace';
import { diagramWith, flowElements } from '../test-support/diagrams';
import { createModdle, readXml, writeXml } from '../test-support/moddle';

const ODD: Record<string, string> = import.meta.glob('../test-fixtures/odd-files/*.bpmn', {
  query: '?raw',
  import: 'default',
  eager: true,
});
const odd = (name: string) => ODD[`../test-fixtures/odd-files/${name}`];

const FOREIGN = 'xmlns:v="urn:vendor"';

/** The document as a conforming XML reader sees it, or the reader's complaint. */
function parsed(xml: string): Document {
  const document = new DOMParser().parseFromString(xml, 'application/xml');
  const error = document.getElementsByTagName('parsererror')[0];
  if (error) throw new Error(`not well-formed: ${error.textContent}`);
  return document;
}

async function savedTwice(xml: string) {
  const moddle = createModdle();
  const first = await writeXml((await readXml(xml, moddle)).definitions, moddle);
  const second = await writeXml((await readXml(first, moddle)).definitions, moddle);
  return { first, second };
}

// Every control character XML 1.0 forbids, a lone surrogate of each half and
// the two non-characters.
const FORBIDDEN = [
  ...Array.from({ length: 32 }, (_, code) => String.fromCharCode(code)).filter((c) => !'\t\n\r'.includes(c)),
  '\uDFFF',
  '\uD800',
  '\uFFFE',
  '\uFFFF',
];

describe('the written text', () => {
  it('drops every character XML cannot carry, wherever the model holds it', async () => {
    const moddle = createModdle();
    const { definitions } = await readXml(
      diagramWith(
        `<bpmn:task id="Task_1"><bpmn:documentation>doc</bpmn:documentation><bpmn:extensionElements><v:x ${FOREIGN} a="1">body</v:x></bpmn:extensionElements></bpmn:task>`,
        ['Task_1'],
      ),
      moddle,
    );
    const task = flowElements(definitions)[0];
    const vendor = task.extensionElements.values[0];
    const bad = `a${FORBIDDEN.join('')}b`;
    // Declared, product, plain and foreign attributes; element text of both kinds.
    task.name = bad;
    task.set('notes', bad);
    task.set('persona', bad);
    task.documentation[0].text = bad;
    vendor.a = bad;
    vendor.$body = bad;
    const xml = await writeXml(definitions, moddle);
    const document = parsed(xml);
    const written = document.getElementsByTagName('bpmn:task')[0];
    expect([written.getAttribute('name'), written.getAttribute('kiv:notes'), written.getAttribute('persona')]).toEqual(['ab', 'ab', 'ab']);
    expect(document.getElementsByTagName('bpmn:documentation')[0].textContent).toBe('ab');
    expect(document.getElementsByTagName('v:x')[0].getAttribute('a')).toBe('ab');
    expect(document.getElementsByTagName('v:x')[0].textContent).toBe('ab');
    // The model is as it was.
    expect(task.name).toBe(bad);
  });

  it.each([
    ['a line feed then a carriage return', 'one\n\rtwo'],
    ['a carriage return then a line feed', 'one\r\ntwo'],
    ['a lone carriage return and tabs', '\tone\rtwo\t'],
    ['markup characters and quotes', `<a href="x">&amp; 'y'</a>`],
    ['characters beyond the basic plane and the highest controls', '\u{1F600}\u0085\u009F\uFFFD'],
  ])('gives %s back exactly, to this reader and to a conforming one', async (_, value) => {
    const moddle = createModdle();
    const { definitions } = await readXml(
      diagramWith(`<bpmn:task id="Task_1"><bpmn:documentation>d</bpmn:documentation></bpmn:task>`, ['Task_1']),
      moddle,
    );
    const task = flowElements(definitions)[0];
    task.name = value;
    task.set('persona', value);
    task.documentation[0].text = value;
    const xml = await writeXml(definitions, moddle);
    const written = parsed(xml).getElementsByTagName('bpmn:task')[0];
    expect([written.getAttribute('name'), written.getAttribute('persona')]).toEqual([value, value]);
    // A conforming reader turns a raw carriage return in element text into a line feed.
    expect(parsed(xml).getElementsByTagName('bpmn:documentation')[0].textContent).toBe(value);
    const reread = flowElements((await readXml(xml, moddle)).definitions)[0];
    expect([reread.name, reread.get('persona'), reread.documentation[0].text]).toEqual([value, value, value]);
  });

  it('keeps a carriage return after a line feed in a value read from a file', async () => {
    const { first, second } = await savedTwice(odd('cr-after-lf.bpmn'));
    expect(first).toContain('name="line one&#10;&#13;line two"');
    expect(second).toBe(first);
  });

  it('writes foreign content mixed with text as it was read, save after save', async () => {
    const { first, second } = await savedTwice(odd('mixed-content-drift.bpmn'));
    const note = parsed(first).getElementsByTagName('v:note')[0];
    // The reader keeps the text of an element apart from its children.
    expect(note.textContent).toBe('text  tail bold');
    expect(second).toBe(first);
  });

  it('saves elements that declare no namespace, with their content and attributes', async () => {
    const xml = diagramWith(
      `<bpmn:task id="Task_1"><bpmn:extensionElements><v:note ${FOREIGN}><child xmlns="" a="1"><grand>x</grand></child></v:note><plain xmlns="" b="2" /></bpmn:extensionElements></bpmn:task>`,
      ['Task_1'],
    );
    const { first, second } = await savedTwice(xml);
    const document = parsed(first);
    const child = document.getElementsByTagName('child')[0];
    const grand = document.getElementsByTagName('grand')[0];
    expect([child.namespaceURI, child.getAttribute('a'), grand.namespaceURI, grand.textContent]).toEqual([null, '1', null, 'x']);
    expect(document.getElementsByTagName('plain')[0].getAttribute('b')).toBe('2');
    expect(second).toBe(first);
  });

  it('writes thousands of unknown attributes of one element in order, each once, under its name', async () => {
    const count = 5000;
    const attributes = Array.from({ length: count }, (_, index) =>
      index % 3 === 0 ? `v:a${index}="${index}"` : `a${index}="&quot;${index}&#10;"`,
    ).join(' ');
    const xml = diagramWith(`<bpmn:task id="Task_1" ${FOREIGN} name="n" ${attributes} />`, ['Task_1']);
    const { first, second } = await savedTwice(xml);
    const written = parsed(first).getElementsByTagName('bpmn:task')[0];
    const names = Array.from(written.attributes, (attribute) => attribute.name).filter((name) => name !== 'xmlns:v');
    expect(names.slice(0, 2)).toEqual(['id', 'name']);
    expect(names.slice(2)).toEqual(Array.from({ length: count }, (_, index) => (index % 3 === 0 ? `v:a${index}` : `a${index}`)));
    expect(written.getAttribute('a1')).toBe('"1\n');
    expect(second).toBe(first);
  });

  it('keeps an unknown attribute in the element\'s own namespace under its prefix', async () => {
    const { first } = await savedTwice(
      diagramWith(
        `<bpmn:task id="Task_1" bpmn:extra="1"><bpmn:extensionElements><v:x ${FOREIGN} v:type="a" type="b" /></bpmn:extensionElements></bpmn:task>`,
        ['Task_1'],
      ),
    );
    expect(first).toContain('<bpmn:task id="Task_1" bpmn:extra="1">');
    expect(first).toContain('<v:x xmlns:v="urn:vendor" v:type="a" type="b" />');
  });

  it('keeps attributes and elements in a namespace that an element binds to a prefix of the metamodel', async () => {
    const xml = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:dc="${DD_DC_NS}" xmlns:di="${DD_DI_NS}" id="D">
<bpmn:process id="P"><bpmn:task id="A"><bpmn:extensionElements><v:x xmlns:v="urn:v" xmlns:kiv="urn:also-elsewhere"><kiv:y kiv:z="1" /></v:x></bpmn:extensionElements></bpmn:task><bpmn:task id="B" /><bpmn:sequenceFlow id="F" sourceRef="A" targetRef="B" /></bpmn:process>
<bpmndi:BPMNDiagram id="BD"><bpmndi:BPMNPlane id="BP" bpmnElement="P">
<bpmndi:BPMNEdge id="F_di" bpmnElement="F" xmlns:di="urn:elsewhere" di:note="kept"><di:waypoint x="1" y="2" /></bpmndi:BPMNEdge>
</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn:definitions>`;
    const moddle = createModdle();
    const read = await readXml(xml, moddle);
    const first = await writeXml(read.definitions, moddle);
    const document = parsed(first);
    const edge = document.getElementsByTagNameNS(BPMN_DI_NS, 'BPMNEdge')[0];
    expect(edge.getAttributeNS('urn:elsewhere', 'note')).toBe('kept');
    const inner = document.getElementsByTagNameNS('urn:also-elsewhere', 'y')[0];
    expect(inner?.getAttributeNS('urn:also-elsewhere', 'z')).toBe('1');
    const reread = await readXml(first, moddle);
    const attrsOf = (definitions: any) => definitions.diagrams[0].plane.planeElement[0].$attrs;
    expect(attrsOf(reread.definitions)).toEqual(attrsOf(read.definitions));
    expect(await writeXml(reread.definitions, moddle)).toBe(first);
  });
});
