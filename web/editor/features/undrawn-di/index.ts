import KeepUndrawnDi from './KeepUndrawnDi';

export default {
  __init__: ['keepUndrawnDi'],
  keepUndrawnDi: ['type', KeepUndrawnDi],
};
