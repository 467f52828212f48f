// The product's XML namespaces. The host is fixed for all files ever written:
// readers match the kiv namespace by its URI, so changing it would orphan
// every saved diagram.

export const KIV_HOST = 'kivstrovo.example';

/** The product namespace, bound to the prefix "kiv". */
export const KIV_NS = `https://${KIV_HOST}/schema/kiv/1.0`;

/** `targetNamespace` of every new diagram. */
export const WORKFLOW_NS = `https://${KIV_HOST}/workflow`;

export const BPMN_MODEL_NS = 'http://www.omg.org/spec/BPMN/20100524/MODEL';
export const BPMN_DI_NS = 'http://www.omg.org/spec/BPMN/20100524/DI';
export const DD_DC_NS = 'http://www.omg.org/spec/DD/20100524/DC';
export const DD_DI_NS = 'http://www.omg.org/spec/DD/20100524/DI';
export const XSI_NS = 'http://www.w3.org/2001/XMLSchema-instance';
