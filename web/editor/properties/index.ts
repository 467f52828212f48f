export { declaredProperty, fieldKeyProblem, type TypeDescriber } from './field-keys';
export {
  elementPropertyUpdate,
  readElementProperty,
  writeElementProperties,
  type PropertyElement,
  type PropertyModeling,
  type PropertyOwner,
  type PropertyUpdate,
  type RejectedKey,
} from './element-properties';
