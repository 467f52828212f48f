// Writing the description that a diagram keeps for one step type. The text
// changes in place and the update command hands back the same container, so
// the command marks the change (the panels refresh, the document turns
// dirty) while undoing it leaves the text as written.
import type Modeling from 'bpmn-js/lib/features/modeling/Modeling';
import { getDiagramRoot } from '../../editor/diagram-editor/diagram-root';
import { WORKFLOW_META_DEFAULTS } from '../../editor/template';
import {
  ensureExtensionValue,
  TASK_TYPE_ENTRY_TYPE,
  WORKFLOW_META_TYPE,
  type ModdleElement,
  type ModdleFactory,
} from '../../editor/workflow-meta';
import type { PanelSource } from './panel-refresh';

/** Answers whether the text was written. */
export function writeStepTypeDescription(
  source: PanelSource | null | undefined,
  stepType: string,
  text: string,
  markDirty: () => void,
): boolean {
  const canvas = source?.getService<Parameters<typeof getDiagramRoot>[0]>('canvas');
  const moddle = source?.getService<ModdleFactory>('moddle');
  const modeling = source?.getService<Modeling>('modeling');
  if (!canvas || !moddle || !modeling) return false;
  const root = getDiagramRoot(canvas);
  const rootBo = root?.businessObject as ModdleElement | undefined;
  if (!root || !rootBo) return false;

  const meta = ensureExtensionValue(rootBo, WORKFLOW_META_TYPE, moddle, { ...WORKFLOW_META_DEFAULTS });
  const entries: ModdleElement[] = meta.get('taskTypeEntries');
  const entry = entries.find((candidate) => (candidate.stepType || '') === stepType);
  if (entry) {
    entry.set('description', text);
  } else {
    const created = moddle.create(TASK_TYPE_ENTRY_TYPE, { stepType, description: text });
    created.$parent = meta;
    entries.push(created);
  }
  modeling.updateProperties(root, { extensionElements: rootBo.get('extensionElements') });
  markDirty();
  return true;
}
