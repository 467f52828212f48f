// The guide's five steps and how its step moves.
export const GUIDE_CAPTIONS = [
  'The more context you give each step \u2014 names, descriptions, rules \u2014 the better your AI outputs become.',
  'Click and drag a Group from the bar at the top onto the canvas. Groups keep related steps organised together.',
  'Drag a Rule into the group. Rules set constraints the AI must follow when generating outputs.',
  'Click the Rule to select it, then open the Properties panel (\u2318\\) to give it a name and description.',
  'Save your workflow as a .kiv file and paste it into any LLM or AI agent. The richer your diagram, the more precisely the AI can execute it.',
] as const;

export const GUIDE_STEP_COUNT = GUIDE_CAPTIONS.length;

export interface GuideState {
  step: number;
  /** Changes with every step change; the illustration is rebuilt on it. */
  replay: number;
}

export type GuideMove = 'show' | 'next' | 'back' | 'close';

export interface GuideOutcome {
  state: GuideState;
  close: boolean;
}

export const initialGuideState: GuideState = { step: 1, replay: 0 };

const at = (state: GuideState, step: number): GuideState => ({ step, replay: state.replay + 1 });

export function moveGuide(state: GuideState, move: GuideMove): GuideOutcome {
  switch (move) {
    case 'show':
      return { state: at(state, 1), close: false };
    case 'next':
      if (state.step >= GUIDE_STEP_COUNT) return { state, close: true };
      return { state: at(state, state.step + 1), close: false };
    case 'back':
      if (state.step <= 1) return { state, close: false };
      return { state: at(state, state.step - 1), close: false };
    case 'close':
      return { state, close: true };
  }
}

/** The move a key press on the page asks for while the guide is shown. */
export function guideMoveForKey(key: string): GuideMove | null {
  if (key === 'ArrowRight') return 'next';
  if (key === 'ArrowLeft') return 'back';
  if (key === 'Escape') return 'close';
  return null;
}

export const stepLabel = (step: number): string => `Step ${step} of ${GUIDE_STEP_COUNT}`;
export const nextLabel = (step: number): string => (step >= GUIDE_STEP_COUNT ? 'Finish' : 'Next \u2192');
