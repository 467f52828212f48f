import PlainAttributeCopy from './PlainAttributeCopy';

export default {
  __init__: ['plainAttributeCopy'],
  plainAttributeCopy: ['type', PlainAttributeCopy],
};
