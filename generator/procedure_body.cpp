// Procedure bodies: local declarations, recursion guard, error trapping, missing values,
// result line, exit label and error handler section.
#include "generator/generation_steps.h"

namespace stubsmith::detail {

namespace {

/// The value a missing Optional parameter gets, by the type it was typed with.
std::string_view MissingDefault(VbType type) {
    if (IsSimpleType(type)) return "0";
    if (type >= VbType::kObject && type <= VbType::kControl) return "Nothing";
    return "\"\"";
}

void WriteVariableLines(VbWriter& w, Generation& g) {
    const std::string all = ReplaceString(CollapseLineBreaks(g.d.variableText), "  ", " ");
    std::string_view text = all;
    while (!text.empty()) {
        std::string_view line = TakeLine(text);

        // A leading Static or Dim keyword is kept as typed; otherwise the line gets Dim.
        const std::size_t blank = line.find(' ');
        const std::size_t p = blank == std::string_view::npos ? line.size() + 1 : blank + 1;
        const std::string_view first = line.substr(0, p);
        std::string_view keyword = "Dim ";
        if ((StartsWithIgnoringCase(first, "static ") && first.size() == 7) ||
            (StartsWithIgnoringCase(first, "dim ") && first.size() == 4)) {
            keyword = first;
            line.remove_prefix(p);
        }

        // The name ends at the first " as ", found as if the line ended with one: a line that
        // ends in " as" keeps it as typed, an incomplete declaration the user can see.
        std::size_t as = FindIgnoringCase(line, " as ");
        if (as == std::string::npos) {
            // Only a line ending in " as" meets the appended " as " early.
            const bool endsInAs =
                line.size() >= 3 && EqualsIgnoringCase(line.substr(line.size() - 3), " as");
            as = endsInAs ? line.size() - 3 : line.size();
        }
        std::string name(line.substr(0, as));
        if (g.outline != nullptr) {
            g.outline->locals.push_back({{name, {}}, std::string(line.substr(as))});
        }
        CheckIdentifier(name, SuffixMode::kTypeSuffix, ReportMode::kRepair, &g.sink, g.level);
        if (g.outline != nullptr) g.outline->locals.back().name.written = name;
        w.Print("$keyword$$name$$rest$\n",
                {{"keyword", keyword}, {"name", name}, {"rest", line.substr(as)}});
    }
}

}  // namespace

void BuildLocalDeclarations(Generation& g) {
    const bool missing = g.d.processMissing;
    // Both are written into each body that needs them, at the body's indentation; they are
    // made without it, as the indentation can be far larger than the text.
    VbWriter locals(g.localDeclarations, g.indent);
    VbWriter code(g.missingValueCode, g.indent);
    if (missing) {
        std::size_t room = 0;  // the longest statement a parameter can need
        for (const Parameter& p : g.parameters) room += 2 * p.name.size() + 96;
        code.Reserve(room);
        for (const Parameter& p : g.parameters) {
            if (p.kind == ParameterKind::kParamArray) {
                locals.Print("Dim i As Integer\n");
                if (g.outline != nullptr) g.outline->madeUpLocals.push_back("i");
                code.Print(
                    "For i = LBound($array$) To UBound($array$)\n"
                    "\t' process parameter array items \n"
                    "Next\n",
                    {{"array", p.ArrayName()}});
            } else if (p.kind == ParameterKind::kOptional && !p.keepsType) {
                // Only a Variant without a default can be missing: any other Optional gets
                // its default from Visual Basic, and IsMissing is False for it.
                const std::string_view value = MissingDefault(p.type);
                // An object reference is assigned with Set; a plain assignment does not compile.
                code.Print("If IsMissing($name$) Then $set$$name$ = $default$\n",
                           {{"name", p.name},
                            {"set", value == "Nothing" ? "Set " : ""},
                            {"default", value}});
            }
        }
    }
    if (g.d.preventRecursion) {
        locals.Print("Static $flag$ As Boolean\n", {{"flag", g.recursionFlag}});
        if (g.outline != nullptr) g.outline->madeUpLocals.push_back(g.recursionFlag);
    }
    WriteVariableLines(locals, g);
    g.indentedLines = locals.LinesWritten() + code.LinesWritten();
}

void WriteBody(VbWriter& w, const Generation& g, const ProcedurePart& part) {
    const ProcedureDescription& d = g.d;
    const bool tracing = g.Tracing();
    const VbVariables kind = {{"kind", g.kindWord}};
    w.Lines(g.localDeclarations);
    w.Print("\n");
    if (d.preventRecursion) {
        w.Print("If $flag$ Then Exit $kind$\n$flag$ = True\n\n",
                {{"flag", g.recursionFlag}, {"kind", g.kindWord}});
    }
    if (tracing && d.traceEnter) WriteEntryTrace(w, g, part);
    if (part.handling == ErrorHandling::kResumeNext) {
        w.Print("On Error Resume Next\n\n");
    } else if (part.handling == ErrorHandling::kGoTo) {
        // VB4 wrote "Goto"; from VB5 on the editor writes "GoTo", and would rewrite the line.
        w.Print(LevelHas(g.level, LanguageLevel::kVb6) ? "On Error GoTo $label$\n\n"
                                                       : "On Error Goto $label$\n\n",
                {{"label", part.errorLabel}});
    }
    w.Lines(g.missingValueCode);

    if (part.selectCase || part.assignVariable) WritePropertyStatements(w, g, part);
    if (part.resultLine) {
        w.Print("\n$set$$name$ = result\n\n",
                {{"set", g.isObjectType ? "Set " : ""}, {"name", d.procName}});
    }

    if (d.preventRecursion || (tracing && d.traceExit)) {
        w.PrintAtColumnOne("\n$label$:\n", {{"label", part.exitLabel}});
        if (tracing && d.traceExit) WriteExitTrace(w, g, part);
        if (d.preventRecursion) w.Print("$flag$ = False\n", {{"flag", g.recursionFlag}});
    }
    if (part.handling == ErrorHandling::kGoTo) {
        w.Print("Exit $kind$\n\n", kind);
        w.PrintAtColumnOne("$label$:\n", {{"label", part.errorLabel}});
        if (tracing && d.traceErrors) WriteErrorTrace(w, g, part);
        if (!g.o.ErrorHandlerStatement.empty()) {
            w.Print("$statement$\n", {{"statement", g.o.ErrorHandlerStatement}});
        }
    }
}

}  // namespace stubsmith::detail
