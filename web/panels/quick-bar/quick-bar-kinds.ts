// What the quick bar offers: the Group kind and, per category, the enabled
// kinds of that category.
import { GROUP_KIND_ID, type RegistryState, type TypeDefinition } from '../../kinds';

export interface QuickBarCategory {
  id: string;
  symbol: string;
  label: string;
  /** The button's tool tip. */
  title: string;
}

export const quickBarCategories: readonly QuickBarCategory[] = [
  // "My Types types" would repeat the word.
  { id: 'my', symbol: '◆', label: 'My Types', title: 'My types' },
  { id: 'ai', symbol: '▲', label: 'AI', title: 'AI types' },
  { id: 'business', symbol: '▦', label: 'Business', title: 'Business types' },
  { id: 'software', symbol: '●', label: 'Software', title: 'Software types' },
  { id: 'product', symbol: '◼', label: 'Product', title: 'Product types' },
];

/** The Group kind while it is registered, enabled or not. */
export function groupKind(state: RegistryState): TypeDefinition | undefined {
  return state.types.get(GROUP_KIND_ID);
}

/** Enabled kinds of the category (already sorted by name), without the Group kind. */
export function categoryCandidates(enabledTypes: readonly TypeDefinition[], category: string): TypeDefinition[] {
  return enabledTypes.filter((kind) => kind.category === category && kind.id !== GROUP_KIND_ID);
}

export interface CategoryOffer {
  category: QuickBarCategory;
  kinds: TypeDefinition[];
}

/** The categories that have candidates, in bar order. */
export function categoryOffers(enabledTypes: readonly TypeDefinition[]): CategoryOffer[] {
  return quickBarCategories
    .map((category) => ({ category, kinds: categoryCandidates(enabledTypes, category.id) }))
    .filter((offer) => offer.kinds.length > 0);
}
