// SPDX-License-Identifier: GPL-2.0-or-later
// The JavaScript linter's settings (run by scripts/lint.sh): the recommended rules, the page's
// script as a browser script, the tests and benchmarks as Node modules.
import js from '@eslint/js';
import globals from 'globals';

export default [
  {ignores: ['**/node_modules/**', 'build/**']},
  js.configs.recommended,
  {
    files: ['src/platform/web/page/**/*.js'],
    languageOptions: {sourceType: 'script', globals: {...globals.browser, createZize: 'readonly'}},
    // The page's own `screen` and `status` are its elements, meant to stand for the window's.
    rules: {'no-redeclare': ['error', {builtinGlobals: false}]},
  },
  {
    files: ['**/*.mjs'],
    languageOptions: {sourceType: 'module', globals: {...globals.node, ...globals.browser}},
  },
];
