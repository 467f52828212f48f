// The metamodel package publishes its types under "bpmn-moddle/types" only;
// this names what the editor uses of its main entry.
declare module 'bpmn-moddle' {
  import type { Moddle, ModdleElement } from 'moddle';

  export interface ParseResult {
    rootElement: ModdleElement;
    warnings: { message: string }[];
  }

  export class BpmnModdle {
    constructor(packages?: Record<string, unknown>, options?: Record<string, unknown>);
    properties: unknown;
    registry: { typeMap: Record<string, unknown> };
    fromXML(xml: string, typeName?: string, options?: Record<string, unknown>): Promise<ParseResult>;
    toXML(element: unknown, options?: Record<string, unknown>): Promise<{ xml: string }>;
    create(type: string, attrs?: Record<string, unknown>): ModdleElement;
    getType(type: string): ReturnType<Moddle['getType']>;
    getElementDescriptor(type: unknown): ReturnType<Moddle['getElementDescriptor']>;
  }
}
