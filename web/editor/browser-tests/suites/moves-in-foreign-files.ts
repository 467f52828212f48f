// Moving any connected shape of a document in another tool's way changes
// only what moves: no flow is deleted, even one the rules would not let a
// user draw, nothing throws, and the undo gives back the file as opened.
import { openEditor } from '../editor-fixture';
import { foreignShapes } from '../foreign-shapes';
import { equal, test } from '../harness';
import { changesSince, describeChanges, modelState } from '../model-state';

const connectionIds = (registry: any) =>
  registry
    .filter((element: any) => element.waypoints)
    .map((element: any) => element.id)
    .sort();

test('moving each connected shape in documents of other tools keeps every flow and undoes exactly', async () => {
  const editor = await openEditor();
  const problems: string[] = [];
  for (const [name, xml] of foreignShapes) {
    await editor.component.importXml(xml);
    const registry = editor.service('elementRegistry');
    const stack = editor.service('commandStack');
    const start = stack._stackIdx;
    const opened = modelState(editor);
    const connections = connectionIds(registry);
    const connected = registry.filter(
      (element: any) => !element.waypoints && element.type !== 'label' && element.incoming.length + element.outgoing.length > 0,
    );
    for (const shape of connected) {
      const where = `${name}: moving ${shape.id}`;
      try {
        editor.service('modeling').moveElements([shape], { x: 13, y: 7 }, shape.parent);
      } catch (error) {
        problems.push(`${where} throws ${error}`);
        continue;
      }
      const after = connectionIds(registry);
      if (after.join() !== connections.join()) problems.push(`${where} leaves connections ${after.join()}`);
      while (stack._stackIdx > start) stack.undo();
      const changes = describeChanges(changesSince(opened, editor));
      if (changes.length > 0) problems.push(`${where} and undoing: ${changes.join('; ')}`);
    }
  }
  editor.close();
  equal(problems, [], 'problems');
});
