// What a task shows of its kind: colours, icon and kind name.
import { kindColorOr } from '../../../kinds/colors';
import { taskKind, type KindLookup, type KindSource } from '../../kind-lookup';

export interface TaskLook {
  fill: string;
  stroke: string;
  icon: string;
  name: string;
}

export const FALLBACK_LOOK: Readonly<TaskLook> = Object.freeze({
  fill: '#F8FAFC',
  stroke: '#64748B',
  icon: '\u25A1',
  name: 'Task',
});

interface TaskElement {
  businessObject?: { stepType?: string } | null;
}

function findKind(kinds: KindSource, element: TaskElement) {
  const bo = element.businessObject;
  if (!bo) return undefined;
  try {
    const lookup: KindLookup = kinds();
    return taskKind(lookup, bo.stepType || '');
  } catch {
    // A registry that cannot answer draws the task in the fallback look.
    return undefined;
  }
}

export function taskLook(kinds: KindSource, element: TaskElement): TaskLook {
  const kind = findKind(kinds, element);
  if (!kind) return { ...FALLBACK_LOOK };
  return {
    // The colours go into the outline's style: anything but a colour text
    // (a url() paint, a second declaration) draws in the fallback colour.
    fill: kindColorOr(kind.colors?.fill, FALLBACK_LOOK.fill),
    stroke: kindColorOr(kind.colors?.stroke, FALLBACK_LOOK.stroke),
    icon: kind.icon ?? FALLBACK_LOOK.icon,
    name: kind.name ?? FALLBACK_LOOK.name,
  };
}
