// What the types panel lists: the categories in their order, each with the
// kinds the search shows, and what the switches do.
import { kindCategoryLabels, type TypeDefinition } from '../../kinds/types';

export const CATEGORY_ORDER = ['my', 'ai', 'business', 'product', 'software', 'workflow'];
export const NO_TYPES_MESSAGE = 'No types loaded.';

export interface KindSwitches {
  enable(id: string): void;
  disable(id: string): void;
}

export interface TypeSection {
  category: string;
  label: string;
  /** The category's kinds that the search shows, by name. */
  shown: TypeDefinition[];
  /** On while any kind of the category is enabled, whatever the search hides. */
  enabled: boolean;
  all: TypeDefinition[];
}

export function typesCategoryLabel(category: string): string {
  return Object.hasOwn(kindCategoryLabels, category)
    ? kindCategoryLabels[category as keyof typeof kindCategoryLabels]
    : category.toUpperCase();
}

/** The six categories in their order, any other after them alphabetically. */
export function orderedCategories(categories: Iterable<string>): string[] {
  const present = new Set(categories);
  const known = CATEGORY_ORDER.filter((category) => present.has(category));
  const others = [...present].filter((category) => !CATEGORY_ORDER.includes(category)).sort();
  return [...known, ...others];
}

const lowerText = (value: unknown) => (typeof value === 'string' ? value.toLowerCase() : '');

export function kindMatches(kind: TypeDefinition, search: string): boolean {
  const query = search.trim().toLowerCase();
  return query === '' || lowerText(kind.name).includes(query) || lowerText(kind.description).includes(query);
}

/** The categories that have kinds to show under the search. */
export function typeSections(
  byCategory: Record<string, TypeDefinition[]>,
  search: string,
  disabledIds: ReadonlySet<string>,
): TypeSection[] {
  return orderedCategories(Object.keys(byCategory))
    .map((category) => {
      const all = byCategory[category];
      return {
        category,
        label: typesCategoryLabel(category),
        shown: all.filter((kind) => kindMatches(kind, search)),
        enabled: all.some((kind) => !disabledIds.has(kind.id)),
        all,
      };
    })
    .filter((section) => section.shown.length > 0);
}

export function emptyListMessage(search: string): string {
  return search.trim() === '' ? NO_TYPES_MESSAGE : `No types match "${search}".`;
}

export function fieldCountText(kind: TypeDefinition): string {
  const count = Array.isArray(kind.form) ? kind.form.length : 0;
  return `${count} ${count === 1 ? 'field' : 'fields'}`;
}

export function toggleKind(kind: TypeDefinition, disabledIds: ReadonlySet<string>, switches: KindSwitches): void {
  if (disabledIds.has(kind.id)) switches.enable(kind.id);
  else switches.disable(kind.id);
}

/** Off for every kind of the category while any is on, else on for every one. */
export function toggleCategory(section: TypeSection, switches: KindSwitches): void {
  for (const kind of section.all) {
    if (section.enabled) switches.disable(kind.id);
    else switches.enable(kind.id);
  }
}
