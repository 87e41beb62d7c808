// Trace statements: Debug.Print lines or calls of the user's trace routine.
#include "generator/generation_steps.h"

namespace stubsmith::detail {

namespace {

/// The separator between two values of a Debug.Print list: & ", " &
constexpr std::string_view kDebugPrintSeparator = " & \", \" & ";

bool DebugPrint(const Generation& g) { return g.d.traceMode == TraceMode::kDebugPrint; }

std::string_view Separator(const Generation& g) {
    return DebugPrint(g) ? kDebugPrintSeparator : ", ";
}

std::string_view TrimTrailingBlanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

/// Writes one trace statement, opened and closed by "#If Trace Then" and "#End If" when
/// asked for, with the qualification note inside the block for entry and exit.
template <typename Statement>
void WriteTraceBlock(VbWriter& w, const Generation& g, bool withNote, Statement statement) {
    if (g.d.traceInIfBlock) w.PrintAtColumnOne("#If Trace Then\n");
    statement(g.d.traceAsComment ? std::string_view("' ") : std::string_view());
    if (withNote && !g.qualifyList.empty()) {
        w.Print("' NOTE: you must qualify parameter $parameters$\n",
                {{"parameters", g.qualifyList}});
    }
    if (g.d.traceInIfBlock) w.PrintAtColumnOne("#End If\n");
}

void WriteMessageTrace(VbWriter& w, const Generation& g, const ProcedurePart& part,
                       const std::string& messageTemplate) {
    const std::string message = UseTemplate(messageTemplate, g.context, part.tracedName);
    WriteTraceBlock(w, g, true, [&](std::string_view comment) {
        if (DebugPrint(g)) {
            w.Print(
                "$comment$Debug.Print \"$message$ \"$arguments$\n",
                {{"comment", comment}, {"message", message}, {"arguments", part.traceArguments}});
        } else {
            w.Print("$comment$$routine$ \"$message$\"$arguments$\n",
                    {{"comment", comment},
                     {"routine", TrimTrailingBlanks(g.o.TraceRoutine)},
                     {"message", message},
                     {"arguments", part.traceArguments}});
        }
    });
}

}  // namespace

void BuildTraceArguments(Generation& g) {
    if (!g.Tracing()) return;
    const bool debugPrint = DebugPrint(g);
    const std::string_view separator = Separator(g);
    std::string& list = g.traceArguments;
    std::size_t room = 0;  // enough for the longest form of each item: three IIf items
    for (const Parameter& p : g.parameters) room += 6 * p.name.size() + 96;
    list.reserve(room);
    // A Debug.Print list is joined to its message with " & ", a call's with ", ".
    const auto item = [&](std::string_view a, std::string_view b = {}, std::string_view c = {}) {
        list += a;
        list += b;
        list += c;
    };
    const auto missingOr = [&](std::string_view value, std::string_view index) {
        item("IIf(IsMissing(", value, index);
        item("), \"\", ", value, index);
        list += ')';
    };
    for (const Parameter& p : g.parameters) {
        list += debugPrint && list.empty() ? std::string_view(" & ") : separator;
        // An Optional that keeps its type or default is never missing: it is traced as a
        // parameter of its type.
        const ParameterKind kind =
            p.kind == ParameterKind::kOptional && p.keepsType ? ParameterKind::kPlain : p.kind;
        switch (kind) {
            case ParameterKind::kOptional:
                if (debugPrint) {
                    missingOr(p.name, {});
                } else {
                    list += p.name;
                }
                break;
            case ParameterKind::kParamArray:
                if (debugPrint) {
                    // Always the first three items, whatever the caller passes.
                    for (std::string_view index : {"(0)", "(1)", "(2)"}) {
                        if (index != "(0)") list += separator;
                        missingOr(p.ArrayName(), index);
                    }
                } else {
                    list += p.name;
                }
                break;
            case ParameterKind::kPlain:
                list += p.name;
                if (p.type == VbType::kForm || p.type == VbType::kControl) list += ".Name";
                if (p.type == VbType::kUntyped || p.type == VbType::kObject ||
                    p.type == VbType::kCollection) {
                    if (!g.qualifyList.empty()) g.qualifyList += ", ";
                    g.qualifyList += p.name;
                }
                break;
        }
    }
    // Only a Let or Set procedure traces newValue.
    if (g.d.procType == ProcType::kProperty || g.d.procType == ProcType::kWriteOnlyProperty) {
        g.traceArguments2.reserve(list.size() + separator.size() + 8);
        g.traceArguments2 = list;
        g.traceArguments2 += separator;
        g.traceArguments2 += g.valueName;
    }
}

void WriteEntryTrace(VbWriter& w, const Generation& g, const ProcedurePart& part) {
    WriteMessageTrace(w, g, part, g.o.TraceEnterTemplate);
}

void WriteExitTrace(VbWriter& w, const Generation& g, const ProcedurePart& part) {
    WriteMessageTrace(w, g, part, g.o.TraceExitTemplate);
}

void WriteErrorTrace(VbWriter& w, const Generation& g, const ProcedurePart& part) {
    const std::string message = UseTemplate(g.o.TraceErrorTemplate, g.context, part.tracedName);
    WriteTraceBlock(w, g, false, [&](std::string_view comment) {
        if (DebugPrint(g)) {
            w.Print(
                "$comment$Debug.Print \"$message$. ErrCode = \" & Err & \" (\" & "
                "Err.Description & \")\"\n",
                {{"comment", comment}, {"message", message}});
        } else {
            w.Print("$comment$$routine$ \"$message$\", Err\n",
                    {{"comment", comment},
                     {"routine", TrimTrailingBlanks(g.o.TraceRoutine)},
                     {"message", message}});
        }
    });
}

}  // namespace stubsmith::detail
