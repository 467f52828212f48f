import { describe, expect, it } from 'vitest';
import { canonicalJson } from './canonical.js';

describe('canonicalJson', () => {
  it.each<[string, unknown, string]>([
    ['members sorted by UTF-16 code units', { b: 1, B: 2, _: 3, a: 4 }, '{"B":2,"_":3,"a":4,"b":1}'],
    ['nested objects sorted too', { z: { y: 1, x: [{ b: 1, a: 2 }] } }, '{"z":{"x":[{"a":2,"b":1}],"y":1}}'],
    ['list order kept', [3, 1, 2], '[3,1,2]'],
    ['null written, undefined left out', { a: null, b: undefined }, '{"a":null}'],
    ['undefined in a list as null', [undefined], '[null]'],
    ['empty object and list', { o: {}, l: [] }, '{"l":[],"o":{}}'],
    ['booleans', [true, false], '[true,false]'],
    ['numbers shortest', [0.1, 100, 4, 1.5e-6, 0.000001], '[0.1,100,4,0.0000015,0.000001]'],
    ['exponent from 1e21 and below 1e-6', [1e21, 1e-7, 123456789012345680000], '[1e+21,1e-7,123456789012345680000]'],
    ['negative zero as 0', -0, '0'],
    ['non-finite as null', [NaN, Infinity, -Infinity], '[null,null,null]'],
    ['quote and backslash', '"\\', '"\\"\\\\"'],
    ['short control escapes', '\b\t\n\f\r', '"\\b\\t\\n\\f\\r"'],
    ['other control characters in lower-case hex', '\u0001\u001f\u000b', '"\\u0001\\u001f\\u000b"'],
    ['lone surrogate escaped', 'a\ud83d', '"a\\ud83d"'],
    ['literal characters', '/—…\u007f\u2028😀✉', '"/—…\u007f\u2028😀✉"'],
    ['non-ASCII member names sorted by code unit', { é: 1, z: 2, Z: 3 }, '{"Z":3,"z":2,"é":1}'],
  ])('%s', (_name, value, text) => {
    expect(canonicalJson(value)).toBe(text);
  });

  it('writes a definition in the signed member order', () => {
    const definition = {
      id: 'b9e0c7a4-3f1d-4c2a-9e8b-7d6c5b4a3f21',
      version: '1.0.0',
      name: 'Review',
      description: 'Checks — twice',
      category: 'my',
      icon: '✓',
      colors: { fill: '#F3F4F6', stroke: '#6b7280' },
      bpmnType: 'bpmn:Task',
      stepType: 'review',
      license: 'free',
      form: [{ key: 'notes', label: 'Notes', type: 'textarea', rows: 3, placeholder: 'Why?' }],
      signature: undefined,
    };
    expect(canonicalJson(definition)).toBe(
      '{"bpmnType":"bpmn:Task","category":"my","colors":{"fill":"#F3F4F6","stroke":"#6b7280"},' +
        '"description":"Checks — twice","form":[{"key":"notes","label":"Notes","placeholder":"Why?","rows":3,"type":"textarea"}],' +
        '"icon":"✓","id":"b9e0c7a4-3f1d-4c2a-9e8b-7d6c5b4a3f21","license":"free","name":"Review","stepType":"review","version":"1.0.0"}',
    );
  });
});
