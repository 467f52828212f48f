// The prompt builder's cards: instructions for an AI assistant that point it
// at the product's public guide to the file format.
import { KIV_HOST } from '../../editor/namespace';

/** The guide for AI assistants on the product's own web host. */
export const GUIDE_URL = `https://${KIV_HOST}/llms.txt`;

export interface PromptTemplate {
  group: 'Diagram' | 'Refine';
  label: string;
  text: string;
}

const TEMPLATE_RESTS: readonly (Omit<PromptTemplate, 'text'> & { rest: string })[] = [
  {
    group: 'Diagram',
    label: 'Diagram a document',
    rest: 'read the attached document and create a .kiv file that diagrams its key structure, processes, or knowledge',
  },
  {
    group: 'Diagram',
    label: 'Diagram a PDF',
    rest: 'read the attached PDF and create a .kiv file that diagrams its key concepts, processes, or structure',
  },
  {
    group: 'Diagram',
    label: 'Diagram this codebase',
    rest: 'read the attached code and create a .kiv file that diagrams its architecture, components, and data flows',
  },
  { group: 'Refine', label: 'Update existing .kiv', rest: 'update the attached .kiv file' },
  { group: 'Refine', label: 'Execute workflow', rest: 'execute the attached .kiv workflow' },
  {
    group: 'Refine',
    label: 'Explain this workflow',
    rest: 'read the attached .kiv file and explain what it does in plain English',
  },
  {
    group: 'Refine',
    label: 'Improve this workflow',
    rest: 'read the attached .kiv file, suggest improvements to its structure, completeness, and clarity, then produce an updated version',
  },
];

export function buildPromptTemplates(guideUrl: string = GUIDE_URL): PromptTemplate[] {
  return TEMPLATE_RESTS.map(({ group, label, rest }) => ({ group, label, text: `Using ${guideUrl}, ${rest}` }));
}

export const promptTemplates: readonly PromptTemplate[] = buildPromptTemplates();

/** A group header goes before the first card and wherever the group changes. */
export function startsGroup(templates: readonly PromptTemplate[], index: number): boolean {
  return index === 0 || templates[index].group !== templates[index - 1].group;
}
