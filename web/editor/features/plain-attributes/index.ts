import PlainAttributeCopy from './PlainAttributeCopy';

export default {
  moddleCopy: ['type', PlainAttributeCopy],
};
