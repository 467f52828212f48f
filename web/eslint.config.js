// The page's lint: only rules that find faults (promises nobody waits for or
// handed where nothing waits, unused values, switches that miss a member of
// their union, stale compiler exemptions), none about style. Every rule is an
// error, so `npm run check` fails on any report.
import svelte from 'eslint-plugin-svelte';
import ts from 'typescript-eslint';

const faults = {
  'no-async-promise-executor': 'error',
  'no-compare-neg-zero': 'error',
  'no-cond-assign': 'error',
  'no-constant-binary-expression': 'error',
  'no-constant-condition': 'error',
  'no-dupe-else-if': 'error',
  'no-duplicate-case': 'error',
  'no-empty-pattern': 'error',
  'no-fallthrough': 'error',
  'no-self-assign': 'error',
  'no-self-compare': 'error',
  'no-sparse-arrays': 'error',
  'no-unmodified-loop-condition': 'error',
  'no-unsafe-finally': 'error',
  'no-useless-catch': 'error',
  'use-isnan': 'error',
};

// Dropping keys by destructuring them away names values that stay unused.
const unusedValues = { ignoreRestSiblings: true };

const typedFaults = {
  '@typescript-eslint/await-thenable': 'error',
  '@typescript-eslint/no-array-delete': 'error',
  '@typescript-eslint/no-floating-promises': 'error',
  '@typescript-eslint/no-for-in-array': 'error',
  // A class may answer an interface's fire-and-forget method with a promise
  // that never rejects, so that its own tests can wait for it.
  '@typescript-eslint/no-misused-promises': ['error', { checksVoidReturn: { inheritedMethods: false } }],
  '@typescript-eslint/no-unsafe-unary-minus': 'error',
  '@typescript-eslint/no-unused-vars': ['error', unusedValues],
  '@typescript-eslint/switch-exhaustiveness-check': 'error',
};

const svelteFaults = {
  'svelte/infinite-reactive-loop': 'error',
  'svelte/no-at-html-tags': 'error',
  'svelte/no-dom-manipulating': 'error',
  'svelte/no-dupe-else-if-blocks': 'error',
  'svelte/no-dupe-on-directives': 'error',
  'svelte/no-dupe-style-properties': 'error',
  'svelte/no-dupe-use-directives': 'error',
  'svelte/no-not-function-handler': 'error',
  'svelte/no-object-in-text-mustaches': 'error',
  'svelte/no-reactive-reassign': 'error',
  'svelte/no-shorthand-style-property-overrides': 'error',
  'svelte/no-store-async': 'error',
  'svelte/no-unknown-style-directive-property': 'error',
  'svelte/no-unused-props': 'error',
  'svelte/no-unused-svelte-ignore': 'error',
  'svelte/require-store-reactive-access': 'error',
  'svelte/valid-compile': 'error',
  'svelte/valid-each-key': 'error',
};

export default [
  { ignores: ['node_modules/', 'dist/'] },
  { linterOptions: { reportUnusedDisableDirectives: 'error' } },
  // The build and test scripts in plain JavaScript: no type information.
  {
    files: ['**/*.js', '**/*.mjs'],
    rules: { ...faults, 'no-unused-vars': ['error', unusedValues] },
  },
  // TypeScript's parser for .ts files, Svelte's for components (with
  // TypeScript's inside their scripts); type information for both.
  { files: ['**/*.ts'], languageOptions: { parser: ts.parser } },
  ...svelte.configs['flat/base'],
  {
    files: ['**/*.ts', '**/*.svelte'],
    plugins: { '@typescript-eslint': ts.plugin },
    languageOptions: {
      parserOptions: {
        projectService: true,
        tsconfigRootDir: import.meta.dirname,
        extraFileExtensions: ['.svelte'],
        parser: ts.parser,
      },
    },
    rules: { ...faults, ...typedFaults },
  },
  {
    files: ['**/*.svelte', '**/*.svelte.ts'],
    rules: svelteFaults,
  },
];
