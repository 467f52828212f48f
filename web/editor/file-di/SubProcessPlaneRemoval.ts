// When a collapsed sub-process is deleted or expanded, the toolkit takes its
// diagram out of the file, found by the element its plane names. A file may
// hold a diagram without a plane or a plane that names nothing (so does one
// that the editor does not show): the search threw there, and where no
// diagram named the sub-process, the last diagram went instead.
import SubProcessPlaneBehavior from 'bpmn-js/lib/features/modeling/behavior/SubProcessPlaneBehavior';

interface Definitions {
  diagrams?: { plane?: { bpmnElement?: { id?: string } } }[];
}

type Services = ConstructorParameters<typeof SubProcessPlaneBehavior>;

export default class SubProcessPlaneRemoval extends SubProcessPlaneBehavior {
  readonly #bpmnjs: Services[5];

  constructor(...services: Services) {
    super(...services);
    this.#bpmnjs = services[5];
  }

  // Overrides the toolkit's own (listed in toolkit-members).
  _removeDiagram(rootElement: { id: string }): unknown {
    const diagrams = (this.#bpmnjs.getDefinitions() as Definitions).diagrams ?? [];
    const index = diagrams.findIndex((diagram) => diagram?.plane?.bpmnElement?.id === rootElement.id);
    return index < 0 ? undefined : diagrams.splice(index, 1)[0];
  }
}
