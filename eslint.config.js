// Lint of the page (web/src). Run by scripts/testar: `npx eslint`.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// A rejection or error handled by doing nothing: every failure is logged or shown instead.
const falhaEngolida = [
  {
    selector:
      "CallExpression[callee.property.name='catch'] > ArrowFunctionExpression.arguments[body.type='BlockStatement'][body.body.length=0]",
    message: 'A failure is never swallowed: log it (registrarFalha) or show it.',
  },
  {
    selector:
      "CallExpression[callee.property.name='then'] > ArrowFunctionExpression.arguments:nth-child(2)[body.type='BlockStatement'][body.body.length=0]",
    message: 'A failure is never swallowed: log it (registrarFalha) or show it.',
  },
];

export default tseslint.config(
  { ignores: ['web/src/dados/cidades-*.ts', 'web/src/icones/tabela.ts'] },
  {
    files: ['web/src/**/*.{ts,tsx}'],
    extends: [js.configs.recommended, ...tseslint.configs.recommendedTypeChecked],
    languageOptions: {
      globals: globals.browser,
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      // Preact hooks follow React's rules.
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      'no-console': 'error',
      'no-empty': ['error', { allowEmptyCatch: false }],
      'no-restricted-syntax': ['error', ...falhaEngolida],
      '@typescript-eslint/no-floating-promises': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      // Event handlers may start work whose promise the view doesn't wait for.
      '@typescript-eslint/no-misused-promises': ['error', { checksVoidReturn: false }],
      // Commands reject with the back end's error text, a string, by design.
      '@typescript-eslint/prefer-promise-reject-errors': 'off',
      // A function a reader can follow in one go: past 80 lines, split it along its seams.
      'max-lines-per-function': ['error', { max: 80, skipBlankLines: true, skipComments: true }],
    },
  },
  {
    // The bridge has no log of its own (a listener that throws is reported on the console), and
    // its argument checks read untyped JSON on purpose.
    files: ['web/src/ponte/**/*.ts'],
    rules: {
      'no-console': 'off',
      '@typescript-eslint/no-redundant-type-constituents': 'off',
      '@typescript-eslint/no-unsafe-assignment': 'off',
    },
  },
  {
    // A widget family builds only on the foundation's surface (base.ts) and its own folder.
    files: ['web/src/widgets/*/**/*.{ts,tsx}'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            {
              group: ['../*', '!../base', '!../comum.css', '../../*'],
              message: 'A widget family imports from ../base and its own folder only (web/src/widgets/README.md).',
            },
          ],
        },
      ],
    },
  },
);
