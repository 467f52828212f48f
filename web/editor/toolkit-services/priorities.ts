// Listener priorities, each named by the toolkit listeners it must come
// before or after. The toolkit's event bus runs a higher number first; the
// toolkit's own listeners run at 1000 unless they name another.

/**
 * Before every listener of a change notice (`elements.changed`): the
 * toolkit's ChangeSupport, which redraws each changed element and orders
 * their graphics, and the context pad's, both at 1000.
 */
export const BEFORE_CHANGE_NOTICE = 100000;

/** After every listener of a change notice (`elements.changed`). */
export const AFTER_CHANGE_NOTICE = -100000;

/**
 * Before the selection's listeners of `selection.changed`: the outlines' and
 * the resize handles', at 1000.
 */
export const BEFORE_SELECTION_LISTENERS = 100000;

/**
 * After every listener of a command's phase (`commandStack.execute`,
 * `commandStack.revert`): right before the step's own handler runs.
 */
export const RIGHT_BEFORE_COMMAND_HANDLER = -100000;

/**
 * After every other listener of a command's end (`commandStack.postExecuted`),
 * which may still add or remove shapes.
 */
export const AFTER_POST_EXECUTED = -100000;

/** Right before the overlays take out an element's box (`Overlays` on `shape.remove`, at 1000). */
export const BEFORE_OVERLAYS_REMOVAL = 1001;

/** Right after the overlays took out an element's box. */
export const AFTER_OVERLAYS_REMOVAL = 999;

/**
 * Before the toolkit's listeners of `diagram.clear` and `diagram.destroy`
 * (the canvas's, the overlays' and the selection's, at 1000 and below), so
 * that a view change waiting for its rest is made or dropped first.
 */
export const BEFORE_DIAGRAM_CLEAR = 10000;

/**
 * Before every other behaviour's `preExecute` of a command (the toolkit's
 * behaviours listen at 1000 and up to a few thousand), so that they all see
 * what this one set or kept.
 */
export const BEFORE_COMMAND_BEHAVIOURS = 100000;

/**
 * After every listener of a command's `reverted` at a positive priority: the
 * toolkit's behaviours' and updater's undo steps (1000 and above) and the
 * editor's that follow the updater (500).
 */
export const AFTER_REVERT_STEPS = 1;
