// The description that "Generate procedure..." sends to stubsmith.generate, made from the
// answers to its questions: a pure function, so that it is tested without VS Code.

/** The kinds the questions offer, as the description names them. */
export const procedureKinds = [
  'Sub',
  'Function',
  'Property',
  'ReadOnlyProperty',
  'WriteOnlyProperty',
] as const;
export type ProcedureKind = (typeof procedureKinds)[number];

/** What the user answered. */
export interface Answers {
  name: string;
  kind: ProcedureKind;
  /** The return type's name; empty for a Sub, or for the wizard's default. */
  returnType: string;
  /** The parameters as typed: separated by commas or line breaks. */
  parameters: string;
}

/** Why a name cannot be a procedure's, or undefined when it can. */
export function checkName(name: string): string | undefined {
  if (name.trim() === '') return 'A procedure needs a name.';
  if (!/^[A-Za-z][A-Za-z0-9_]*$/.test(name.trim())) {
    return 'A name starts with a letter, then letters, digits and underscores.';
  }
  return undefined;
}

/** The parameters one per line, as a description's parameterText holds them. Commas inside
 * parentheses (array bounds, defaults that call functions) do not separate parameters. */
export function parameterLines(parameters: string): string[] {
  const lines: string[] = [];
  let depth = 0;
  let quoted = false;
  let current = '';
  for (const c of parameters) {
    if (c === '"') quoted = !quoted;
    if (!quoted && c === '(') depth++;
    if (!quoted && c === ')') depth = Math.max(0, depth - 1);
    if (!quoted && depth === 0 && (c === ',' || c === '\n' || c === '\r')) {
      if (current.trim() !== '') lines.push(current.trim());
      current = '';
      continue;
    }
    current += c;
  }
  if (current.trim() !== '') lines.push(current.trim());
  return lines;
}

/** The description (the JSON that stubsmith-cli generate reads) of the answers, with the
 * skeleton's fields (the setting stubsmith.skeleton) under the answers'. */
export function makeDescription(
  answers: Answers,
  skeleton: Record<string, unknown> | null | undefined,
): { procedures: Record<string, unknown>[] } {
  const procedure: Record<string, unknown> = { ...(skeleton ?? {}) };
  procedure.procName = answers.name.trim();
  procedure.procType = answers.kind;
  delete procedure.returnType;
  delete procedure.returnTypeName;
  if (answers.kind !== 'Sub' && answers.returnType.trim() !== '') {
    procedure.returnTypeName = answers.returnType.trim();
  }
  const lines = parameterLines(answers.parameters);
  if (lines.length > 0) procedure.parameterText = lines.join('\r\n');
  else delete procedure.parameterText;
  return { procedures: [procedure] };
}
