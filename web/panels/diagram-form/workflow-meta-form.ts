// The diagram's name, version and goal description. Only the process name
// goes through the command stack; the definitions' name and the meta
// record's version and description are set directly and the document is
// marked dirty. Fields typed since the last commit carry the typed text;
// the others carry the diagram's value at commit time, so a change made
// meanwhile by another command (an undo of the name) is not written back.
import { ensureExtensionValue, WORKFLOW_META_TYPE, type ModdleElement } from '../../editor/workflow-meta';
import { createPendingCommit, onCommandStackChanged, type PendingCommit, type PendingCommitOptions } from '../fields';

export const DEFAULT_VERSION = '1.0';

export interface MetaTexts {
  name: string;
  version: string;
  description: string;
}

export type MetaField = keyof MetaTexts;

export interface RootElement {
  id: string;
  businessObject: ModdleElement;
}

export interface MetaModeler {
  get(name: string): any;
}

const text = (value: unknown) => (typeof value === 'string' ? value : undefined);

function metaRecordOf(process: ModdleElement): ModdleElement | undefined {
  const values: ModdleElement[] = process.get('extensionElements')?.get('values') ?? [];
  return values.find((value) => value.$type === WORKFLOW_META_TYPE);
}

/** The form's texts for the process as it is now. */
export function readMetaTexts(process: ModdleElement | null | undefined): MetaTexts {
  const meta = process ? metaRecordOf(process) : undefined;
  return {
    name: text(process?.name) ?? '',
    version: text(meta?.version) ?? DEFAULT_VERSION,
    description: text(meta?.description) ?? '',
  };
}

export interface DiagramMetaFormOptions extends PendingCommitOptions {
  element: RootElement | null;
  modeler: MetaModeler | null;
  /** The record the controls edit. */
  texts: MetaTexts;
  markDirty: () => void;
}

export class DiagramMetaForm {
  private readonly edited = new Set<MetaField>();
  private readonly commitLater: PendingCommit;

  constructor(private readonly options: DiagramMetaFormOptions) {
    this.commitLater = createPendingCommit(() => this.commit(), options);
  }

  get texts(): MetaTexts {
    return this.options.texts;
  }

  changed(field: MetaField): void {
    this.edited.add(field);
    this.commitLater.schedule();
  }

  commit(): void {
    const { element, modeler, texts, markDirty } = this.options;
    if (!element || !modeler) return;
    const process = element.businessObject;
    const current = readMetaTexts(process);
    const value = (field: MetaField) => (this.edited.has(field) ? texts[field] : current[field]);
    const name = value('name');
    const version = value('version');
    const description = value('description');

    modeler.get('modeling').updateProperties(element, { name });
    // The metamodel types a parent as one of two element types whose `set`
    // overloads cannot be called through their union; both have this one.
    (process.$parent as Pick<ModdleElement, 'set'> | undefined)?.set('name', name);
    const meta = ensureExtensionValue(process, WORKFLOW_META_TYPE, modeler.get('moddle'), { description, version });
    meta.set('description', description);
    meta.set('version', version);
    this.edited.clear();
    markDirty();
  }

  /** Takes over what other commands changed, except fields typed and not yet committed. */
  refresh(): void {
    const current = readMetaTexts(this.options.element?.businessObject);
    for (const field of ['name', 'version', 'description'] as const) {
      if (!this.edited.has(field) && this.options.texts[field] !== current[field]) this.options.texts[field] = current[field];
    }
  }

  /** Follows the command stack while the form is shown; answers the remover. */
  watch(): () => void {
    return onCommandStackChanged(this.options.modeler, () => this.refresh());
  }
}
