// The toolkit copies only declared properties when it pastes or replaces an
// element, which would drop every plain attribute a form stored (persona,
// notes, the keys of user kinds). This carries over the source's own plain
// attributes that the target does not have yet; it is the toolkit's
// moddleCopy service, so that its own nested copies do the same.
import type { ModdleElement } from 'moddle';
import ModdleCopy from 'bpmn-js/lib/features/copy-paste/ModdleCopy';

interface AttributeHolder {
  $attrs?: Record<string, unknown>;
}

const isNamespaceDeclaration = (name: string) => name === 'xmlns' || name.startsWith('xmlns:');

export function copyPlainAttributes(source: AttributeHolder, target: AttributeHolder): void {
  if (!source?.$attrs || !target?.$attrs || source === target) return;
  for (const [name, value] of Object.entries(source.$attrs)) {
    if (isNamespaceDeclaration(name) || Object.hasOwn(target.$attrs, name)) continue;
    target.$attrs[name] = value;
  }
}

export default class PlainAttributeCopy extends ModdleCopy {
  static $inject = ['eventBus', 'bpmnFactory', 'moddle'];

  copyElement(source: ModdleElement, target: ModdleElement, propertyNames?: string[], clone?: boolean): ModdleElement {
    const copied = super.copyElement(source, target, propertyNames, clone);
    copyPlainAttributes(source, copied);
    return copied;
  }
}
