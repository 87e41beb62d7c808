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

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Whether `text` holds `word` as a word of its own, without regard to case.
bool NamesWord(std::string_view text, std::string_view word) {
    if (word.empty()) return false;
    const std::string lower = LowerCase1252(word);
    for (std::size_t at = FindIgnoringCase(text, lower); at != std::string_view::npos;) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !IsNameChar(text[at - 1])) &&
            (end >= text.size() || !IsNameChar(text[end]))) {
            return true;
        }
        const std::size_t next = FindIgnoringCase(text.substr(at + 1), lower);
        at = next == std::string_view::npos ? next : at + 1 + next;
    }
    return false;
}

// One declaration of a local variable: `line` without its keyword.
void WriteVariableLine(VbWriter& w, Generation& g, std::string_view keyword,
                       std::string_view line) {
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

        // "x, y As Long" declares two names: each gets a line of its own with the line's
        // keyword, in the order typed, and keeps what the language means (x is a Variant).
        const std::vector<std::string_view> pieces = SplitAtTopLevelCommas(line);
        if (pieces.size() == 1) {
            WriteVariableLine(w, g, keyword, line);
            continue;
        }
        if (g.outline != nullptr) g.outline->splitVariableLines.emplace_back(line);
        for (const std::string_view piece : pieces) {
            if (!piece.empty()) WriteVariableLine(w, g, keyword, piece);
        }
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
                // The default typed for it (up to VB4, where the declaration cannot hold
                // one), else the empty value of the type it was typed with.
                const std::string_view value = p.defaultValue.empty()
                                                   ? MissingDefault(p.type)
                                                   : std::string_view(p.defaultValue);
                // An object reference is assigned with Set; a plain assignment does not compile.
                code.Print("If IsMissing($name$) Then $set$$name$ = $default$\n",
                           {{"name", p.name},
                            {"set", EqualsIgnoringCase(value, "Nothing") ? "Set " : ""},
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

    const bool exitSection = d.preventRecursion || (tracing && d.traceExit);
    if (exitSection) {
        w.PrintAtColumnOne("\n$label$:\n", {{"label", part.exitLabel}});
        if (tracing && d.traceExit) WriteExitTrace(w, g, part);
        if (d.preventRecursion) w.Print("$flag$ = False\n", {{"flag", g.recursionFlag}});
    }
    if (part.handling == ErrorHandling::kGoTo) {
        // A statement that goes to the exit label ("Resume %P_Exit") needs the label, also
        // where the body has no exit section of its own.
        if (!exitSection && NamesWord(part.errorStatement, part.exitLabel)) {
            w.PrintAtColumnOne("\n$label$:\n", {{"label", part.exitLabel}});
        }
        w.Print("Exit $kind$\n\n", kind);
        w.PrintAtColumnOne("$label$:\n", {{"label", part.errorLabel}});
        const bool exitLabelWritten = exitSection || NamesWord(part.errorStatement, part.exitLabel);
        if (g.outline != nullptr && exitLabelWritten &&
            EqualsIgnoringCase(part.errorLabel, part.exitLabel)) {
            g.outline->labelsWrittenTwice.push_back(LowerCase1252(part.exitLabel));
        }
        if (tracing && d.traceErrors) WriteErrorTrace(w, g, part);
        // Each line of a statement of several lines at the body's indentation.
        std::string_view statement = part.errorStatement;
        while (!statement.empty()) {
            w.Print("$statement$\n", {{"statement", TakeLine(statement)}});
        }
    }
}

}  // namespace stubsmith::detail
