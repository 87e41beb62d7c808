// The pieces of the extension that run without VS Code: the description of the answers.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import test from 'node:test';

const require = createRequire(import.meta.url);
const { checkName, makeDescription, parameterLines } = require('../out/description.js');

test('parameters split at commas and line breaks outside parentheses and strings', () => {
  assert.deepEqual(parameterLines('ByVal a As Long, b() As String\nOptional c = Max(1, 2)'),
                   ['ByVal a As Long', 'b() As String', 'Optional c = Max(1, 2)']);
  assert.deepEqual(parameterLines('Optional s = "a, b"'), ['Optional s = "a, b"']);
  assert.deepEqual(parameterLines('  '), []);
});

test('names are checked as the wizard checks them', () => {
  assert.equal(checkName('Calc'), undefined);
  assert.ok(checkName(''));
  assert.ok(checkName('9lives'));
  assert.ok(checkName('my var'));
});

test('the answers win over the skeleton', () => {
  const description = makeDescription(
    { name: ' Total ', kind: 'Function', returnType: 'Currency', parameters: 'a, b' },
    { errorHandler: 'GoTo', procName: 'Other', returnTypeName: 'Byte', parameterText: 'x' });
  assert.deepEqual(description, { procedures: [{
    errorHandler: 'GoTo', procName: 'Total', procType: 'Function',
    returnTypeName: 'Currency', parameterText: 'a\r\nb' }] });
  const sub = makeDescription({ name: 'Go', kind: 'Sub', returnType: 'Long', parameters: '' }, null);
  assert.deepEqual(sub, { procedures: [{ procName: 'Go', procType: 'Sub' }] });
});
