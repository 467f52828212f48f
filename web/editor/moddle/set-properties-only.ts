// The writer goes through every property that an object's type declares and
// writes those the object has set. A task's type declares over a hundred
// (the product's own task attributes among them), of which a task sets a
// few, so most of the writing time went to properties that are not there.
// While the writer runs, each type's list holds only the properties that at
// least one object of that type has set, in their declared order: the
// writer writes the same, in the same order, and looks at fewer.
import type { Descriptor, WrittenModel } from './written-model';

export function narrowToSetProperties({ setNames }: WrittenModel): { undo(): void } {
  const narrowed: [Descriptor, Descriptor['properties']][] = [];
  for (const [descriptor, names] of setNames) {
    const all = descriptor.properties;
    if (!all) continue;
    narrowed.push([descriptor, all]);
    descriptor.properties = all.filter((property) => names.has(property.name));
  }
  return {
    undo: () => {
      for (const [descriptor, all] of narrowed) descriptor.properties = all;
    },
  };
}
