// Trims the toolkit's context pad by element type and shows what remains as
// one group. Registered after the toolkit's provider, so its updater sees
// the toolkit's entries.
import type ContextPad from 'diagram-js/lib/features/context-pad/ContextPad';
import type ContextPadProvider from 'diagram-js/lib/features/context-pad/ContextPadProvider';
import type { ContextPadEntries, ContextPadEntriesCallback } from 'diagram-js/lib/features/context-pad/ContextPadProvider';
import type { Element } from 'diagram-js/lib/model/Types';

interface PadRule {
  remove: string[];
  regroup: string[];
}

const MODEL_GROUP = 'model';

const FLOW_NODE_RULE: PadRule = {
  remove: ['replace', 'append.intermediate-event', 'append.gateway'],
  regroup: ['connect', 'delete'],
};

const PAD_RULES: Record<string, PadRule> = {
  'bpmn:StartEvent': FLOW_NODE_RULE,
  'bpmn:Task': FLOW_NODE_RULE,
  'bpmn:SubProcess': FLOW_NODE_RULE,
  'bpmn:ExclusiveGateway': FLOW_NODE_RULE,
  'bpmn:IntermediateThrowEvent': FLOW_NODE_RULE,
  'bpmn:IntermediateCatchEvent': FLOW_NODE_RULE,
  'bpmn:EndEvent': { remove: ['replace'], regroup: ['connect', 'delete'] },
  'bpmn:SequenceFlow': { remove: ['replace'], regroup: ['delete'] },
};

export function padUpdater(rule: PadRule): ContextPadEntriesCallback {
  return (entries) => {
    for (const id of rule.remove) delete entries[id];
    // Assigning to an existing key keeps the entry's place in the pad.
    for (const id of rule.regroup) {
      if (entries[id]) entries[id] = { ...entries[id], group: MODEL_GROUP };
    }
    return entries;
  };
}

export default class TrimmedContextPadProvider implements ContextPadProvider {
  static $inject = ['contextPad'];

  constructor(contextPad: Pick<ContextPad, 'registerProvider'>) {
    contextPad.registerProvider(this);
  }

  getContextPadEntries(element: Element): ContextPadEntriesCallback | ContextPadEntries {
    const rule = Object.hasOwn(PAD_RULES, element.type) ? PAD_RULES[element.type] : undefined;
    return rule ? padUpdater(rule) : {};
  }
}
