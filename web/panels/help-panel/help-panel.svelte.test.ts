// @vitest-environment jsdom
import { flushSync } from 'svelte';
import { describe, expect, it } from 'vitest';
import { selectionStore } from '../../editor/selection';
import { mounted } from '../../test-support/mounted';
import HelpPanel from './HelpPanel.svelte';

const text = (css: string) => document.querySelector(css)?.textContent?.trim();

describe('HelpPanel', () => {
  it('follows the selection: an entry with its field notes, one without, and the empty state', () => {
    selectionStore.setElement(null);
    const props = $state({ visible: false });
    mounted(HelpPanel, props);
    flushSync();
    expect(document.querySelector('.side-panel')).toBeNull();

    props.visible = true;
    flushSync();
    expect(document.querySelector('.side-panel')?.classList.contains('help-panel')).toBe(true);
    expect([text('.panel-title'), text('.empty-icon'), text('.empty-title'), text('.empty-sub')]).toEqual([
      'Help', '?', 'No element selected', 'Select an element on the canvas to see its documentation here.',
    ]);

    selectionStore.setElement({ type: 'bpmn:Task', businessObject: { stepType: 'decision-record' } } as any);
    flushSync();
    expect([text('.type-icon'), text('.type-name'), text('.fields-label')]).toEqual(['⚖', 'Decision Record', 'Form fields']);
    expect([...document.querySelectorAll('.field-name')].map((name) => name.textContent)).toEqual([
      'Title', 'Status', 'Context', 'Decision', 'Consequences', 'Notes',
    ]);

    selectionStore.setElement({ type: 'bpmn:Association', businessObject: {} } as any);
    flushSync();
    expect([text('.type-name'), document.querySelector('.type-description') !== null, document.querySelector('.fields-section')]).toEqual([
      'Association', true, null,
    ]);

    selectionStore.setElement({ type: 'bpmn:UserTask', businessObject: {} } as any);
    flushSync();
    expect(text('.empty-title')).toBe('No element selected');
  });
});
