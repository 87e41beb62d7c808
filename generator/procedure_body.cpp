// Procedure bodies: local declarations, recursion guard, error trapping, missing values,
// result line, exit label and error handler section.
#include "generator/generation_steps.h"

namespace stubsmith::detail {

namespace {

/// The value a missing Optional parameter gets, by the type code it was typed with.
std::string_view MissingDefault(int typeCode) {
    if (typeCode >= 1 && typeCode <= 8) return "0";
    if (typeCode >= 11 && typeCode <= 14) return "Nothing";
    return "\"\"";
}

void AppendVariableLines(Generation& g) {
    const std::string all = ReplaceString(CollapseLineBreaks(g.d.variableText), "  ", " ");
    std::string_view text = all;
    while (!text.empty()) {
        std::string_view line = TakeLine(text);

        // A leading Static or Dim keyword is kept as typed; otherwise the line gets Dim.
        const std::size_t blank = line.find(' ');
        const std::size_t p = blank == std::string_view::npos ? line.size() + 1 : blank + 1;
        const std::string_view first = line.substr(0, p);
        g.localDeclarations += g.indent;
        if (StartsWithIgnoringCase(first, "static ") && first.size() == 7) {
            g.localDeclarations += first;
            line.remove_prefix(p);
        } else if (StartsWithIgnoringCase(first, "dim ") && first.size() == 4) {
            g.localDeclarations += first;
            line.remove_prefix(p);
        } else {
            g.localDeclarations += "Dim ";
        }

        const std::size_t as = LowerCase1252(line).find(" as ");
        std::string name(line.substr(0, as));
        CheckIdentifier(name, SuffixMode::kTypeSuffix, ReportMode::kRepair, &g.sink);
        g.localDeclarations += name;
        if (as != std::string_view::npos) g.localDeclarations += line.substr(as);
        g.localDeclarations += kCrLf;
    }
}

std::string ExitLabel(const Generation& g, bool second) {
    return UseTemplate(g.o.ExitLabelTemplate, g.context,
                       second ? g.d.procName + g.LetSetName() : g.d.procName);
}

}  // namespace

void AppendBody(std::string& b, const Generation& g, bool second) {
    const ProcedureDescription& d = g.d;
    const bool tracing = d.traceMode != 0;
    const int handler = second ? d.errorHandler2 : d.errorHandler;
    const std::string& label = second ? d.errorLabel2 : d.errorLabel;
    const std::string& main = second ? g.main2 : g.main1;

    // Long parameter lists make long pieces: room for the body is made once.
    b.reserve(b.size() + g.localDeclarations.size() + g.missingValueCode.size() + main.size() +
              2 * (g.traceArguments2.size() + g.traceArguments.size() + g.qualifyNote.size()) +
              1024);
    b += g.localDeclarations;
    b += kCrLf;
    if (d.preventRecursion) {
        b += g.indent + "If " + g.recursionFlag + " Then Exit " + g.kindWord + "\r\n";
        b += g.indent + g.recursionFlag + " = True\r\n\r\n";
    }
    if (tracing && d.traceEnter) AppendEntryTrace(b, g, second);
    if (handler == 1) {
        b += g.indent + "On Error Resume Next\r\n\r\n";
    } else if (handler == 2) {
        b += g.indent + "On Error Goto " + label + "\r\n\r\n";
    }
    b += g.missingValueCode;
    b += main;
    if (d.preventRecursion || (tracing && d.traceExit)) {
        b += "\r\n" + ExitLabel(g, second) + ":\r\n";
        if (tracing && d.traceExit) AppendExitTrace(b, g, second);
        if (d.preventRecursion) b += g.indent + g.recursionFlag + " = False\r\n";
    }
    if (handler == 2) {
        b += g.indent + "Exit " + g.kindWord + "\r\n\r\n" + label + ":\r\n";
        if (tracing && d.traceErrors) AppendErrorTrace(b, g, second);
        if (!g.o.ErrorHandlerStatement.empty()) {
            b += g.indent + g.o.ErrorHandlerStatement + "\r\n";
        }
    }
}

void BuildLocalDeclarations(Generation& g) {
    const bool missing = g.d.processMissing;
    if (missing) {
        std::size_t room = 0;  // the longest statement a parameter can need
        for (const Parameter& p : g.parameters) room += 2 * p.name.size() + 96;
        g.missingValueCode.reserve(room);
    }
    for (const Parameter& p : g.parameters) {
        if (!missing) break;
        if (p.kind == ParameterKind::kParamArray) {
            g.localDeclarations += g.indent + "Dim i As Integer\r\n";
            g.missingValueCode += g.indent + "For i = LBound(";
            g.missingValueCode += p.ArrayName();
            g.missingValueCode += ") To UBound(";
            g.missingValueCode += p.ArrayName();
            g.missingValueCode += ")\r\n";
            g.missingValueCode += g.indent + "\t' process parameter array items \r\n";
            g.missingValueCode += g.indent + "Next\r\n";
        } else if (p.kind == ParameterKind::kOptional) {
            const std::string_view value = MissingDefault(p.typeCode);
            // An object reference is assigned with Set; a plain assignment does not compile.
            const std::string set = value == "Nothing" ? "Set " : "";
            g.missingValueCode += g.indent + "If IsMissing(" + p.name + ") Then " + set + p.name +
                                  " = " + std::string(value) + "\r\n";
        }
    }
    if (g.d.preventRecursion) {
        g.localDeclarations += g.indent + "Static " + g.recursionFlag + " As Boolean\r\n";
    }
    AppendVariableLines(g);
}

void BuildMainStatements(Generation& g) {
    const ProcedureDescription& d = g.d;
    if (d.usePrivateVariable) AddPropertyStatements(g, g.main1, g.main2);
    if (d.procType == kProcFunction || (d.procType >= kProcProperty && !d.usePrivateVariable)) {
        g.main1 +=
            "\r\n" + g.indent + (g.isObjectType ? "Set " : "") + d.procName + " = result\r\n\r\n";
    }
}

}  // namespace stubsmith::detail
