// The metamodel's diagram-data elements as this folder reads them.
import type { ModdleElement } from 'moddle';
import type {
  BpmnDefinitions,
  BpmndiBPMNDiagram,
  BpmndiBPMNEdge,
  BpmndiBPMNPlane,
  BpmndiBPMNShape,
  DcBounds,
  DcPoint,
} from 'bpmn-moddle/types';

export type Definitions = ModdleElement<BpmnDefinitions>;
export type Diagram = ModdleElement<BpmndiBPMNDiagram>;
export type Bounds = ModdleElement<DcBounds>;
export type Point = ModdleElement<DcPoint>;

/**
 * A shape, an edge or a plane: a plane's entries are typed as plain diagram
 * elements, and each kind is read through the fields it has.
 */
export type DiEntry = ModdleElement<BpmndiBPMNShape & BpmndiBPMNEdge & BpmndiBPMNPlane>;
export type Plane = ModdleElement<BpmndiBPMNPlane>;
