// The VS Code extension: it starts `stubsmith-cli lsp` for VB modules and asks for the fields
// of "Generate procedure...". Everything else is the server's.
import * as vscode from 'vscode';
import {
  ExecuteCommandRequest,
  LanguageClient,
  LanguageClientOptions,
  ServerOptions,
} from 'vscode-languageclient/node';

import { Answers, checkName, makeDescription, ProcedureKind, procedureKinds } from './description';

let client: LanguageClient | undefined;

const modulePattern = '**/*.{bas,cls,frm,ctl,dob,pag,dsr,BAS,CLS,FRM,CTL,DOB,PAG,DSR}';

export async function activate(context: vscode.ExtensionContext): Promise<void> {
  const configuration = vscode.workspace.getConfiguration('stubsmith');
  const program = configuration.get<string>('path', 'stubsmith-cli');
  const serverOptions: ServerOptions = { command: program, args: ['lsp'] };
  const clientOptions: LanguageClientOptions = {
    // By the language ids of the VB extensions, and by file pattern for the rest.
    documentSelector: [
      { language: 'vb' },
      { language: 'vba' },
      { language: 'vba-class' },
      { scheme: 'file', pattern: modulePattern },
    ],
    initializationOptions: {
      skeleton: configuration.get('skeleton') ?? null,
      diagnostics: configuration.get('diagnostics', false),
    },
    synchronize: { configurationSection: 'stubsmith' },
  };
  client = new LanguageClient('stubsmith', 'Stubsmith', serverOptions, clientOptions);
  context.subscriptions.push(
    vscode.commands.registerCommand('stubsmith.generateProcedure', generateProcedure),
  );
  await client.start();
}

export async function deactivate(): Promise<void> {
  await client?.stop();
}

// Asks for the name, the kind, the return type and the parameters, in steps, and has the
// server write the procedure into the active module.
async function generateProcedure(): Promise<void> {
  const editor = vscode.window.activeTextEditor;
  if (!editor || !client) {
    void vscode.window.showErrorMessage('Stubsmith: open a VB module first.');
    return;
  }
  const name = await vscode.window.showInputBox({
    title: 'Generate procedure (1/4)',
    prompt: 'The procedure name',
    validateInput: checkName,
  });
  if (name === undefined) return;
  const kind = (await vscode.window.showQuickPick([...procedureKinds], {
    title: 'Generate procedure (2/4)',
    placeHolder: 'The kind of procedure',
  })) as ProcedureKind | undefined;
  if (kind === undefined) return;
  let returnType = '';
  if (kind !== 'Sub') {
    const answer = await vscode.window.showInputBox({
      title: 'Generate procedure (3/4)',
      prompt: 'The return type (empty: the wizard\'s default)',
      value: 'Long',
    });
    if (answer === undefined) return;
    returnType = answer;
  }
  const parameters = await vscode.window.showInputBox({
    title: 'Generate procedure (4/4)',
    prompt: 'The parameters, separated by commas (ByVal count As Long, Optional name As String)',
  });
  if (parameters === undefined) return;
  const answers: Answers = { name, kind, returnType, parameters };
  const skeleton = vscode.workspace
    .getConfiguration('stubsmith')
    .get<Record<string, unknown> | null>('skeleton');
  try {
    await client.sendRequest(ExecuteCommandRequest.type, {
      command: 'stubsmith.generate',
      arguments: [
        { uri: editor.document.uri.toString(), description: makeDescription(answers, skeleton) },
      ],
    });
  } catch (error) {
    void vscode.window.showErrorMessage(`Stubsmith: ${(error as Error).message}`);
  }
}
