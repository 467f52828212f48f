// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import CommandStack from 'diagram-js/lib/command/CommandStack';
import Canvas from 'diagram-js/lib/core/Canvas';
import ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import EventBus from 'diagram-js/lib/core/EventBus';
import GraphicsFactory from 'diagram-js/lib/core/GraphicsFactory';
import { Injector } from 'didi';
import { PRIVATE_MEMBERS, type PrivateMember } from './toolkit-members';

// Real instances of the toolkit classes whose private values the editor reads.
function instanceOf(owner: object): Record<string, unknown> {
  const eventBus = new EventBus();
  if (owner === CommandStack) return new CommandStack(eventBus, new Injector([])) as unknown as Record<string, unknown>;
  if (owner === Canvas) {
    const registry = new ElementRegistry(eventBus);
    const container = document.createElement('div');
    return new Canvas({ container }, eventBus, new GraphicsFactory(eventBus, registry), registry) as unknown as Record<string, unknown>;
  }
  throw new Error('no instance made for this class');
}

const kindOf = (value: unknown): PrivateMember['kind'] => (typeof value === 'function' ? 'function' : 'value');

describe('the toolkit\'s private members that the editor uses', () => {
  it.each(PRIVATE_MEMBERS.map((member) => [`${member.ownerName}.${member.name}`, member] as const))(
    '%s is there, of its kind',
    (_name, member) => {
      const holder = member.on === 'prototype' ? (member.owner as { prototype: Record<string, unknown> }).prototype : instanceOf(member.owner);
      expect(member.name in holder, 'present').toBe(true);
      expect(holder[member.name], 'set').not.toBeUndefined();
      expect(kindOf(holder[member.name])).toBe(member.kind);
    },
  );

});
