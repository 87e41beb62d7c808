// The reference client of the Model Context Protocol's SDK against `stubsmith-cli mcp`: it
// lists the tools and calls each one on a copied fixture project.
// node mcp_client_test.mjs PROGRAM SOURCE_DIR
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [program, source] = process.argv.slice(2).map((p) => path.resolve(p));
const root = fs.mkdtempSync(path.join(os.tmpdir(), 'stubsmith-mcp-'));
const project = path.join(root, 'Inventory');
fs.cpSync(path.join(source, 'tests', 'fixtures', 'Inventory'), project, { recursive: true });
// The copy gets an interface that CItem implements, and a field of CItem's.
const crlf = (lines) => lines.join('\r\n') + '\r\n';
fs.writeFileSync(path.join(project, 'Classes', 'IPriced.cls'), crlf([
  'VERSION 1.0 CLASS', 'BEGIN', '  MultiUse = -1  \'True', 'END',
  'Attribute VB_Name = "IPriced"', 'Option Explicit', '',
  'Public Function Price(ByVal quantity As Long) As Currency', 'End Function', '',
  'Public Property Get Label() As String', 'End Property']));
fs.appendFileSync(path.join(project, 'Inventory.vbp'), '');
const vbp = fs.readFileSync(path.join(project, 'Inventory.vbp'), 'latin1')
  .replace('Class=CItem; CLASSES\\CItem.cls\r\n',
           'Class=CItem; CLASSES\\CItem.cls\r\nClass=IPriced; Classes\\IPriced.cls\r\n');
fs.writeFileSync(path.join(project, 'Inventory.vbp'), vbp, 'latin1');
const item = path.join(project, 'Classes', 'citem.CLS');
fs.writeFileSync(item, fs.readFileSync(item, 'latin1').replace(
  'Option Explicit\r\n', 'Option Explicit\r\nImplements IPriced\r\nPrivate mName As String\r\n'),
  'latin1');
const vbpPath = path.join(project, 'Inventory.vbp');

const transport = new StdioClientTransport({
  command: program, args: ['mcp'], cwd: root,
  env: { ...process.env, STUBSMITH_HOME: path.join(root, 'home'), STUBSMITH_AUTHOR: 'Ann' },
  stderr: 'pipe',
});
const client = new Client({ name: 'stubsmith-test', version: '1.0.0' });
await client.connect(transport);
const failures = [];
const check = async (what, body) => {
  try {
    await body();
    console.log('ok:', what);
  } catch (error) {
    failures.push(what + ': ' + (error.stack || error));
  }
};
const text = (result) => result.content.map((c) => c.text).join('\n');
const moduleBytes = (file) => fs.readFileSync(file);

await check('the server names itself and its revision', async () => {
  assert.equal(client.getServerVersion().name, 'stubsmith');
  assert.ok(client.getServerCapabilities().tools);
});

await check('tools/list: six tools, each with an object schema', async () => {
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name).sort(),
                   ['encapsulate', 'generate', 'handlers', 'implement', 'insert', 'members']);
  for (const tool of tools) {
    assert.equal(tool.inputSchema.type, 'object', tool.name);
    assert.ok(tool.description.length > 20, tool.name);
  }
  const generate = tools.find((t) => t.name === 'generate');
  assert.deepEqual(generate.inputSchema.required, ['description']);
  assert.ok(generate.inputSchema.$defs.procedure, 'the description schema travels with it');
});

const description = { procedures: [{ procName: 'Restock', procType: 'Function',
                                     returnTypeName: 'Long', errorHandler: 'GoTo' }] };

await check('generate returns the code', async () => {
  const result = await client.callTool({ name: 'generate', arguments: { description } });
  assert.equal(result.isError, false, text(result));
  assert.match(text(result), /^Public Function Restock\(\) As Long\r\n/);
});

await check('generate refuses a wrong description with the field', async () => {
  const result = await client.callTool({
    name: 'generate', arguments: { description: { procedures: [{ procName: 'X', procType: 9 }] } } });
  assert.equal(result.isError, true);
  assert.match(text(result), /procedures\[0\]\.procType/);
});

const module1 = path.join(project, 'Modules', 'Module1.bas');
await check('insert is a dry run by default, and writes with write: true', async () => {
  const before = moduleBytes(module1);
  const dry = await client.callTool({ name: 'insert', arguments: {
    description, project: vbpPath, component: 'Module1' } });
  assert.equal(dry.isError, false, text(dry));
  assert.match(text(dry), /^--- a\/.*\n\+\+\+ b\//);
  assert.deepEqual(moduleBytes(module1), before, 'a dry run changes nothing');
  const written = await client.callTool({ name: 'insert', arguments: {
    description, module: module1, write: true } });
  assert.equal(written.isError, false, text(written));
  assert.match(moduleBytes(module1).toString('latin1'), /\r\nPublic Function Restock\(\) As Long\r\n/);
});

await check('members lists the interface, the events and the field', async () => {
  const result = await client.callTool({ name: 'members', arguments: {
    project: vbpPath, component: 'CItem' } });
  assert.equal(result.isError, false, text(result));
  const listing = result.structuredContent;
  assert.ok(listing, 'structured content');
  assert.match(JSON.stringify(listing), /IPriced/);
  assert.match(JSON.stringify(listing), /mName/);
});

await check('implement writes the missing members', async () => {
  const dry = await client.callTool({ name: 'implement', arguments: {
    project: vbpPath, component: 'CItem' } });
  assert.equal(dry.isError, false, text(dry));
  assert.match(text(dry), /\+Private Function IPriced_Price\(ByVal quantity As Long\) As Currency/);
  const written = await client.callTool({ name: 'implement', arguments: {
    project: vbpPath, component: 'CItem', write: true } });
  assert.equal(written.isError, false, text(written));
  assert.match(moduleBytes(item).toString('latin1'), /Private Property Get IPriced_Label\(\) As String/);
});

await check('handlers writes a handler for a control', async () => {
  const result = await client.callTool({ name: 'handlers', arguments: {
    project: vbpPath, component: 'frmMain', objects: ['cmdRefresh'], events: ['GotFocus'] } });
  assert.equal(result.isError, false, text(result));
  assert.match(text(result), /\+Private Sub cmdRefresh_GotFocus\(\)/);
});

await check('encapsulate writes the properties of a field', async () => {
  const result = await client.callTool({ name: 'encapsulate', arguments: {
    project: vbpPath, component: 'CItem', fields: ['mName'] } });
  assert.equal(result.isError, false, text(result));
  assert.match(text(result), /\+Public Property Get Name\(\) As String/);
});

await check('a wrong argument is the protocol\'s error', async () => {
  await assert.rejects(client.callTool({ name: 'handlers', arguments: { project: vbpPath } }),
                       /objects is required/);
  await assert.rejects(client.callTool({ name: 'nothing', arguments: {} }), /no such tool/);
});

await client.close();
fs.rmSync(root, { recursive: true, force: true });
for (const failure of failures) console.log('FAILED:', failure);
process.exit(failures.length ? 1 : 0);
