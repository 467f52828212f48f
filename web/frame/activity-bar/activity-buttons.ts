// The activity bar's panel buttons, top to bottom. The guide button below
// them is drawn apart, at the bottom of the bar.
export interface PanelFlags {
  panelVisible: boolean;
  libraryVisible: boolean;
  typesVisible: boolean;
  diagramLibraryVisible: boolean;
  outlineVisible: boolean;
}

export interface PanelActions {
  ontogglePanel?: () => void;
  ontoggleLibrary?: () => void;
  ontoggleTypes?: () => void;
  ontoggleDiagramLibrary?: () => void;
  ontoggleOutline?: () => void;
}

export interface PanelButton {
  icon: string;
  tooltip: string;
  activeWhile: keyof PanelFlags;
  action: keyof PanelActions;
  iconClass?: string;
}

export const PANEL_BUTTONS: readonly PanelButton[] = [
  { icon: '\u2630', tooltip: 'Properties (\u2318\\)', activeWhile: 'panelVisible', action: 'ontogglePanel' },
  { icon: '#', tooltip: 'Types', activeWhile: 'typesVisible', action: 'ontoggleTypes', iconClass: 'types-icon' },
  { icon: '\u25eb', tooltip: 'Library', activeWhile: 'diagramLibraryVisible', action: 'ontoggleDiagramLibrary' },
  { icon: '\u25c8', tooltip: 'Outline', activeWhile: 'outlineVisible', action: 'ontoggleOutline' },
  { icon: '?', tooltip: 'Help (\u2318\u21e7L)', activeWhile: 'libraryVisible', action: 'ontoggleLibrary' },
];

export const GUIDE_BUTTON = { icon: '\u2726', tooltip: 'Getting started' } as const;

/** Which side panel shows for the open panel id; an unknown id shows none. */
export function panelFlags(activePanel: string | null): PanelFlags {
  return {
    panelVisible: activePanel === 'properties',
    libraryVisible: activePanel === 'library',
    typesVisible: activePanel === 'types',
    diagramLibraryVisible: activePanel === 'diagram-library',
    outlineVisible: activePanel === 'outline',
  };
}
