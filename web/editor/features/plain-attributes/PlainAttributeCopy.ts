// The toolkit copies only declared properties when it pastes or replaces an
// element, which would drop every plain attribute a form stored (persona,
// notes, the keys of user kinds). This carries over the source's own plain
// attributes that the target does not have yet.

interface AttributeHolder {
  $attrs?: Record<string, unknown>;
}

type CopyElement = (source: any, target: any, propertyNames?: string[], clone?: boolean) => any;

export interface ModdleCopyLike {
  copyElement: CopyElement;
}

const isNamespaceDeclaration = (name: string) => name === 'xmlns' || name.startsWith('xmlns:');

export function copyPlainAttributes(source: AttributeHolder, target: AttributeHolder): void {
  if (!source?.$attrs || !target?.$attrs || source === target) return;
  for (const [name, value] of Object.entries(source.$attrs)) {
    if (isNamespaceDeclaration(name) || Object.hasOwn(target.$attrs, name)) continue;
    target.$attrs[name] = value;
  }
}

export default class PlainAttributeCopy {
  static $inject = ['moddleCopy'];

  constructor(moddleCopy: ModdleCopyLike) {
    const copyElement = moddleCopy.copyElement.bind(moddleCopy);
    moddleCopy.copyElement = (source, target, propertyNames, clone) => {
      const copied = copyElement(source, target, propertyNames, clone);
      copyPlainAttributes(source, copied);
      return copied;
    };
  }
}
