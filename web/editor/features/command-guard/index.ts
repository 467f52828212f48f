import GuardedCommandStack from './GuardedCommandStack';

export default {
  commandStack: ['type', GuardedCommandStack],
};
