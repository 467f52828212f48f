import ToolkitContextPadModule from 'bpmn-js/lib/features/context-pad';
import TrimmedContextPadProvider from './TrimmedContextPadProvider';

export { padUpdater } from './TrimmedContextPadProvider';
export { TrimmedContextPadProvider };

/** The toolkit's context pad, trimmed by element type to one group. */
export default {
  // The toolkit's provider registers first, so the trimming sees its entries.
  __depends__: [ToolkitContextPadModule],
  __init__: ['trimmedContextPadProvider'],
  trimmedContextPadProvider: ['type', TrimmedContextPadProvider],
};
