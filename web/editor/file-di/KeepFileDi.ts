// Opening a file makes the toolkit change its diagram data: it shows the
// marker of exclusive gateways that did not ask for one, names the process
// of a plane that named none, and moves the children of collapsed
// sub-processes onto planes of their own, shifted towards the origin, so
// that they can be drilled into. Those are the editor's working state. When
// the diagram is written, this puts back what the file said wherever the
// user changed nothing, moves the children back to the plane that held them
// (as far as the user moved them), also those the toolkit moved onto a plane
// the file had for their sub-process, and leaves out the planes the file did
// not have. The model is as before once the text is written.
import type { BpmnModdle } from 'bpmn-moddle';
import type { ModdleElement } from 'moddle';
import type EventBus from 'diagram-js/lib/core/EventBus';
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type { DiagramWriter } from '../writer/diagram-writer';
import type { Bounds, Definitions, DiEntry, Diagram, Plane } from './di-model';
import { factsOf, sameValue, TRACKED_FLAGS, type Box, type DiFacts } from './di-facts';
import { isInModel, leaveOutGone } from './gone-elements';

type Undo = () => void;

const DI_TYPES = new Set(['bpmndi:BPMNShape', 'bpmndi:BPMNEdge', 'bpmndi:BPMNPlane']);
const SHOWABLE = ['bpmn:Process', 'bpmn:Collaboration', 'bpmn:SubProcess'];
// Before the toolkit moves collapsed sub-processes' children (1500).
const BEFORE_PLANES_MOVE = 3000;

function diEntries(definitions: Definitions | undefined): DiEntry[] {
  const entries: DiEntry[] = [];
  for (const diagram of definitions?.diagrams ?? []) {
    const plane = diagram.plane;
    if (!plane) continue;
    entries.push(plane as DiEntry);
    for (const entry of (plane.planeElement ?? []) as DiEntry[]) if (DI_TYPES.has(entry.$type)) entries.push(entry);
  }
  return entries;
}

const shifted = (box: Box, [dx, dy]: [number, number]): Box => [box[0] + dx, box[1] + dy, box[2], box[3]];

function setOwn(target: object, name: string, value: unknown, undo: Undo[]): void {
  const values = target as Record<string, unknown>;
  const had = Object.hasOwn(values, name);
  const previous = values[name];
  // Nothing to do, and nothing to undo: most values stay as they are.
  if (had ? previous === value : value === undefined) return;
  if (value === undefined) delete values[name];
  else values[name] = value;
  undo.push(() => {
    if (had) values[name] = previous;
    else delete values[name];
  });
}

function setBox(bounds: Bounds, box: Box, undo: Undo[]): void {
  setOwn(bounds, 'x', box[0], undo);
  setOwn(bounds, 'y', box[1], undo);
  setOwn(bounds, 'width', box[2], undo);
  setOwn(bounds, 'height', box[3], undo);
}

/** Each sub-process that a plane draws expanded, with the planes that do. */
function expandedSubProcesses(diagrams: Diagram[]): Map<ModdleElement | undefined, Set<Plane>> {
  const drawn = new Map<ModdleElement | undefined, Set<Plane>>();
  for (const diagram of diagrams) {
    for (const entry of (diagram?.plane?.planeElement ?? []) as DiEntry[]) {
      if (entry.isExpanded !== true || !entry.bpmnElement?.$instanceOf?.('bpmn:SubProcess')) continue;
      if (!drawn.has(entry.bpmnElement)) drawn.set(entry.bpmnElement, new Set());
      drawn.get(entry.bpmnElement)!.add(diagram.plane!);
    }
  }
  return drawn;
}

/** Moves an entry from the plane that holds it to the end of another. */
function moveEntry(entry: DiEntry, from: Plane, plane: Plane, undo: Undo[]): void {
  const parent = entry.$parent;
  const source = from.get('planeElement') as DiEntry[];
  const index = source.indexOf(entry);
  if (index >= 0) source.splice(index, 1);
  const target = plane.get('planeElement') as DiEntry[];
  target.push(entry);
  entry.$parent = plane;
  undo.push(() => {
    target.splice(target.indexOf(entry), 1);
    if (index >= 0) source.splice(index, 0, entry);
    entry.$parent = parent;
  });
}

export default class KeepFileDi {
  static $inject = ['eventBus', 'moddle', 'diagramWriter', 'elementRegistry'];

  private definitions: Definitions | undefined;
  private fileFacts = new Map<DiEntry, DiFacts>();
  private openedFacts = new Map<DiEntry, DiFacts>();
  private fileDiagrams = new Set<Diagram>();
  /** Diagrams the toolkit added while it opened the file. */
  private openingDiagrams = new Set<Diagram>();
  /** The elements the file's entries and planes name that were in the model when it opened. */
  private namedElements = new Set<unknown>();

  constructor(
    eventBus: EventBus,
    private readonly moddle: BpmnModdle,
    diagramWriter: DiagramWriter,
    private readonly elementRegistry: ElementRegistry,
  ) {
    // A text that does not parse leaves the previous diagram in place.
    let unparsed = false;
    eventBus.on<{ definitions?: Definitions }>('import.parse.complete', BEFORE_PLANES_MOVE, (event) => {
      unparsed = !event.definitions;
      if (!unparsed) this.remember(event.definitions!);
    });
    eventBus.on('import.done', BEFORE_PLANES_MOVE, () => {
      if (!unparsed) this.rememberOpened();
      unparsed = false;
    });
    // Undone once the text is written: the model is as the editor left it.
    diagramWriter.register('fileDi', ({ element }) => {
      if (element !== this.definitions) return undefined;
      const undo = this.putBackFileState();
      return { undo: () => undo.reverse().forEach((step) => step()) };
    });
  }

  private remember(definitions: Definitions): void {
    this.definitions = definitions;
    this.fileFacts = new Map(diEntries(definitions).map((entry) => [entry, factsOf(entry)]));
    this.nameShownRoot(definitions);
    this.fileDiagrams = new Set(definitions?.diagrams ?? []);
    this.openedFacts = new Map();
    this.openingDiagrams = new Set();
    this.namedElements = new Set();
  }

  // The toolkit gives the shown plane its process only while it draws, too
  // late to find the planes of collapsed sub-processes: it does so now, as
  // it would (the first process or collaboration), and the file keeps none.
  // A plane can show only a process, a collaboration or a sub-process; the
  // shown one that names something else (a task) shows what the toolkit
  // would show for none, and another such plane is not shown. Nor is the
  // plane of a sub-process that another plane draws expanded: the toolkit
  // would make it a root that nothing leads to, and a collapse of the
  // sub-process would make that root again and throw. The file keeps what
  // each plane named.
  private nameShownRoot(definitions: Definitions): void {
    const diagrams: Diagram[] = definitions?.diagrams ?? [];
    const expanded = expandedSubProcesses(diagrams);
    const drawnExpandedElsewhere = (plane: Plane) => [...(expanded.get(plane.bpmnElement) ?? [])].some((other) => other !== plane);
    diagrams.forEach((diagram, index) => {
      const plane = diagram?.plane;
      if (!plane || (index > 0 && !plane.bpmnElement)) return;
      const showable = SHOWABLE.some((type) => plane.bpmnElement?.$instanceOf?.(type));
      if (index > 0) {
        if (!showable || drawnExpandedElsewhere(plane)) delete plane.bpmnElement;
        return;
      }
      if (showable) return;
      const shown = (definitions.rootElements ?? []).find(
        (root) => root.$instanceOf?.('bpmn:Process') || root.$instanceOf?.('bpmn:Collaboration'),
      );
      plane.bpmnElement = shown;
    });
  }

  private rememberOpened(): void {
    this.openedFacts = new Map(diEntries(this.definitions).map((entry) => [entry, factsOf(entry)]));
    const diagrams: Diagram[] = this.definitions?.diagrams ?? [];
    this.openingDiagrams = new Set(diagrams.filter((diagram) => !this.fileDiagrams.has(diagram)));
    const named = [...this.fileFacts.values()].map((facts) => facts.flags.bpmnElement);
    this.namedElements = new Set(named.filter((element) => isInModel(element, this.definitions)));
  }

  /** Changes the model to what is to be written; answers how to undo it. */
  private putBackFileState(): Undo[] {
    const undo: Undo[] = [];
    const diagrams: Diagram[] = this.definitions?.diagrams ?? [];
    // Planes of sub-processes the user collapsed or made stay as written.
    const written = new Set(diagrams.filter((diagram) => !this.openingDiagrams.has(diagram)).map((diagram) => diagram.plane));
    const dropped = new Set<Diagram>();
    for (const diagram of diagrams) {
      const own = this.openingDiagrams.has(diagram);
      const entries = (diagram.plane?.planeElement ?? []) as DiEntry[];
      const moved = own ? [...entries] : entries.filter((entry) => this.movedOnOpening(entry, diagram.plane));
      if (this.returnEntries(diagram.plane, moved, written, undo) && own) dropped.add(diagram);
    }
    if (dropped.size > 0) {
      const kept = diagrams.filter((diagram) => !dropped.has(diagram));
      this.definitions!.diagrams = kept;
      undo.push(() => (this.definitions!.diagrams = diagrams));
    }
    for (const entry of diEntries(this.definitions)) this.putBackEntry(entry, [0, 0], undo);
    leaveOutGone(this.definitions, this.namedElements, (id) => this.elementRegistry.get(id)?.businessObject, undo);
    return undo;
  }

  // Whether the toolkit moved the entry onto this plane, a plane of the
  // file, while it opened the file, and it is still there.
  private movedOnOpening(entry: DiEntry, plane: Plane | undefined): boolean {
    const filePlane = this.fileFacts.get(entry)?.plane;
    return !!filePlane && filePlane !== plane && this.openedFacts.get(entry)?.plane === plane;
  }

  /**
   * Moves entries the toolkit moved when it opened the file back to the
   * planes the file held them on, shifted back; those made on a plane of
   * the editor's go where the others came from. False when they cannot
   * all go back to a plane that is written: then none moves.
   */
  private returnEntries(plane: Plane | undefined, entries: DiEntry[], written: Set<Plane | undefined>, undo: Undo[]): boolean {
    if (entries.length === 0) return true;
    const offset = this.planeOffset(entries);
    const home = entries.map((entry) => this.fileFacts.get(entry)?.plane).find(Boolean) as Plane;
    const targetOf = (entry: DiEntry) => (this.fileFacts.get(entry)?.plane as Plane | undefined) ?? home;
    if (!offset || !entries.every((entry) => written.has(targetOf(entry)))) return false;
    for (const entry of entries) {
      this.putBackEntry(entry, offset, undo);
      moveEntry(entry, plane!, targetOf(entry), undo);
    }
    return true;
  }

  // How far the toolkit shifted a plane's entries when it opened the file.
  private planeOffset(entries: DiEntry[]): [number, number] | undefined {
    for (const entry of entries) {
      const file = this.fileFacts.get(entry);
      const opened = this.openedFacts.get(entry);
      if (file?.bounds && opened?.bounds) return [file.bounds[0] - opened.bounds[0], file.bounds[1] - opened.bounds[1]];
      if (file?.waypoints?.length && opened?.waypoints?.length) {
        return [file.waypoints[0][0] - opened.waypoints[0][0], file.waypoints[0][1] - opened.waypoints[0][1]];
      }
    }
    return undefined;
  }

  /**
   * Each value the user left as the editor opened it goes back to the
   * file's; a changed one is written as it is now, shifted by the offset of
   * the plane it came from.
   */
  private putBackEntry(entry: DiEntry, offset: [number, number], undo: Undo[]): void {
    const file = this.fileFacts.get(entry);
    const opened = this.openedFacts.get(entry);
    const now = factsOf(entry);
    for (const name of TRACKED_FLAGS) {
      if (file && opened && now.flags[name] === opened.flags[name]) setOwn(entry, name, file.flags[name], undo);
    }
    const unchanged = (field: keyof DiFacts) => file && opened && sameValue(now[field], opened[field]);
    if (now.bounds) {
      const box = unchanged('bounds') && file!.bounds ? file!.bounds : shifted(now.bounds, offset);
      setBox(entry.bounds!, box, undo);
    }
    if (now.waypoints) {
      const points =
        unchanged('waypoints') && file!.waypoints ? file!.waypoints : now.waypoints.map(([x, y]) => [x + offset[0], y + offset[1]]);
      this.setWaypoints(entry, points as [number, number][], undo);
    }
    // The toolkit does not shift the labels of the entries it moves; those
    // of entries made on its plane are in the plane's coordinates.
    if (now.labelBounds) {
      if (unchanged('labelBounds') && file!.labelBounds) setBox(entry.label!.bounds!, file!.labelBounds, undo);
      else if (!file) setBox(entry.label!.bounds!, shifted(now.labelBounds, offset), undo);
    }
  }

  private setWaypoints(entry: DiEntry, points: [number, number][], undo: Undo[]): void {
    const current = entry.waypoint!;
    if (current.length === points.length) {
      current.forEach((point, index) => {
        setOwn(point, 'x', points[index][0], undo);
        setOwn(point, 'y', points[index][1], undo);
      });
      return;
    }
    const replaced = points.map(([x, y]) => this.moddle.create('dc:Point', { x, y }));
    entry.waypoint = replaced;
    undo.push(() => (entry.waypoint = current));
  }
}
