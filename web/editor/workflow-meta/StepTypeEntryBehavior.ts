// Keeps the step-type entries in step inside the command that adds or
// removes task shapes or changes a task's step type: once the outermost
// command has run, the entries it calls for are set by one more command of
// the same undo step. One undo then takes back the shapes or the kind change
// and their entries together, one redo does both again.
import type { Element, Root, Shape } from 'bpmn-js/lib/model/Types';
import type CommandStack from 'diagram-js/lib/command/CommandStack';
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type EventBus from 'diagram-js/lib/core/EventBus';
import type { KindSource } from '../kind-lookup';
import { AFTER_POST_EXECUTED } from '../toolkit-services/priorities';
import { commandStackInternals, type StackAction } from '../toolkit-services/toolkit-members';
import { getDiagramRoot, type CanvasRoots } from '../diagram-editor/diagram-root';
import { entriesAfterChange } from './entries-after-change';
import type { ModdleElement, ModdleFactory } from './extension-elements';
import { ensureMeta, existingMeta, newEntry, stepTypeOf, stepTypesInUse } from './step-types';

export const SET_ENTRIES_COMMAND = 'kiv.stepTypeEntries.set';

interface PropertiesContext {
  element: Element;
  properties: Record<string, unknown>;
  oldProperties?: Record<string, unknown>;
  moddleElement?: ModdleElement;
}

interface SetEntriesContext {
  rootElement: Root;
  meta: ModdleElement;
  entries: ModdleElement[];
  previous?: ModdleElement[];
}

function replaceInPlace(list: ModdleElement[], items: readonly ModdleElement[]): void {
  list.splice(0, list.length, ...items);
}

// Sets the entry list of the meta object in place, so that whoever holds the
// list sees the change; the diagram root counts as changed.
export class SetEntriesHandler {
  execute(context: SetEntriesContext): Root[] {
    const list: ModdleElement[] = context.meta.get('taskTypeEntries');
    context.previous = list.slice();
    replaceInPlace(list, context.entries);
    return [context.rootElement];
  }

  revert(context: SetEntriesContext): Root[] {
    replaceInPlace(context.meta.get('taskTypeEntries'), context.previous ?? []);
    return [context.rootElement];
  }
}

export default class StepTypeEntryBehavior {
  static $inject = ['eventBus', 'commandStack', 'canvas', 'elementRegistry', 'moddle', 'kivKindSource'];

  private added = new Set<string>();
  private removed = new Set<string>();
  private settingEntries = false;

  constructor(
    eventBus: EventBus,
    private readonly commandStack: CommandStack,
    private readonly canvas: CanvasRoots,
    private readonly elementRegistry: ElementRegistry,
    private readonly moddle: ModdleFactory,
    private readonly kinds: KindSource,
  ) {
    commandStack.registerHandler(SET_ENTRIES_COMMAND, SetEntriesHandler);
    eventBus.on('shape.added', (event: { element: Shape }) => this.note(this.added, event.element));
    eventBus.on('shape.removed', (event: { element: Shape }) => this.note(this.removed, event.element));
    for (const command of ['element.updateProperties', 'element.updateModdleProperties']) {
      eventBus.on(`commandStack.${command}.postExecute`, (event: { context: PropertiesContext }) => this.noteKindChange(event.context));
    }
    // After every other listener of the outermost command, which may still
    // add or remove shapes.
    eventBus.on('commandStack.postExecuted', AFTER_POST_EXECUTED, (event: StackAction) => this.afterCommand(event));
  }

  // Only shapes that a command executed for the first time adds or removes
  // count: an import is brought up to date as a whole, and undo and redo
  // bring back the entries with the shapes.
  private note(into: Set<string>, element: Shape): void {
    if (commandStackInternals(this.commandStack)._currentExecution.trigger !== 'execute') return;
    const stepType = stepTypeOf(element);
    if (stepType !== null) into.add(stepType);
  }

  // A task whose step type changed leaves its old step type and brings in
  // the new one.
  private noteKindChange(context: PropertiesContext): void {
    if (commandStackInternals(this.commandStack)._currentExecution.trigger !== 'execute') return;
    const { element, properties, oldProperties } = context;
    const onTask = context.moddleElement === undefined || context.moddleElement === element.businessObject;
    if (!onTask || !Object.hasOwn(properties, 'stepType') || stepTypeOf(element) === null) return;
    const before = (oldProperties?.stepType as string | undefined) || '';
    const after = (properties.stepType as string | undefined) || '';
    if (before === after) return;
    this.removed.add(before);
    this.added.add(after);
  }

  private afterCommand(finished: StackAction): void {
    const outermost = commandStackInternals(this.commandStack)._currentExecution.actions[0];
    const isOutermost = outermost?.command === finished.command && outermost.context === finished.context;
    if (!isOutermost || this.settingEntries) return;
    const added = this.added;
    const removed = this.removed;
    this.added = new Set();
    this.removed = new Set();
    if (added.size > 0 || removed.size > 0) this.bringEntriesInStep(added, removed);
  }

  private bringEntriesInStep(added: Set<string>, removed: Set<string>): void {
    const root = getDiagramRoot(this.canvas);
    const rootBo: ModdleElement | undefined = root?.businessObject;
    if (!root || !rootBo) return;
    // Like the single-step variants: a task coming in makes the container
    // and the meta object when missing, a task going creates nothing.
    const meta = added.size > 0 ? ensureMeta(rootBo, this.moddle).meta : existingMeta(rootBo);
    const entries: ModdleElement[] | undefined = meta?.taskTypeEntries;
    if (!meta || !entries) return;

    const kinds = this.kinds();
    const next = entriesAfterChange(
      entries,
      { added, removed, inUse: new Set(stepTypesInUse(this.elementRegistry)) },
      (stepType) => newEntry(meta, this.moddle, stepType, kinds),
    );
    if (!next) return;
    this.settingEntries = true;
    try {
      this.commandStack.execute(SET_ENTRIES_COMMAND, { rootElement: root, meta, entries: next });
    } finally {
      this.settingEntries = false;
    }
  }
}
