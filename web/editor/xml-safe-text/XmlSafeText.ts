// Text that users put into the model (label editing, form fields, pasted
// text) loses the characters XML cannot carry before the command that
// stores it runs, so the model never holds what a file cannot.
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import type EventBus from 'diagram-js/lib/core/EventBus';
import { dropForbiddenText } from '../moddle';

const PROPERTY_UPDATES = ['element.updateProperties', 'element.updateModdleProperties'];
const HIGH_PRIORITY = 5000;

export default class XmlSafeText extends CommandInterceptor {
  static $inject = ['eventBus'];

  constructor(eventBus: EventBus) {
    super(eventBus);
    this.preExecute(PROPERTY_UPDATES, HIGH_PRIORITY, ({ context }: { context: { properties?: Record<string, unknown> } }) => {
      const { properties } = context;
      if (!properties) return;
      for (const name of Object.keys(properties)) properties[name] = dropForbiddenText(properties[name]);
    });
    this.preExecute('element.updateLabel', HIGH_PRIORITY, ({ context }: { context: { newLabel?: unknown } }) => {
      context.newLabel = dropForbiddenText(context.newLabel);
    });
  }
}
