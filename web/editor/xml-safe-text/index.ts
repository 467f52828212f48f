import XmlSafeText from './XmlSafeText';

export default {
  __init__: ['xmlSafeText'],
  xmlSafeText: ['type', XmlSafeText],
};
