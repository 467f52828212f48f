// Stands in for the page's document store in panel tests: records whether a
// panel marked the document dirty.
export interface DirtyFlag {
  isDirty: boolean;
  markDirty(): void;
}

export function dirtyFlag(): DirtyFlag {
  const flag: DirtyFlag = {
    isDirty: false,
    markDirty: () => void (flag.isDirty = true),
  };
  return flag;
}
