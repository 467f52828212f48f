import KindRedraw from './KindRedraw';

/** Tasks drawn again when the registered kinds they show change. */
export default {
  __init__: ['kindRedraw'],
  kindRedraw: ['type', KindRedraw],
};
