// Trace statements: Debug.Print lines or calls of the user's trace routine.
#include "generator/generation_steps.h"

namespace stubsmith::detail {

namespace {

constexpr int kTraceDebugPrint = 1;

std::string TrimTrailingBlanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view()
                                                     : text.substr(0, end + 1));
}

/// The procedure name the trace templates see: "Get Color", "Let Color", or just "Calc".
std::string TracedName(const Generation& g, bool second) {
    return (second ? g.letSetWord : g.getWord) + g.d.procName;
}

void AppendMessageBlock(std::string& out, const Generation& g, std::string_view templ,
                        bool second) {
    // The argument list can be long: the block is appended in place, never copied whole.
    out += g.tracePrefix;
    out += '"';
    out += UseTemplate(templ, g.context, TracedName(g, second));
    out += g.d.traceMode == kTraceDebugPrint ? " \"" : "\"";
    out += second ? g.traceArguments2 : g.traceArguments;
    out += kCrLf;
    out += g.qualifyNote;
    out += g.traceSuffix;
}

}  // namespace

void PrepareTrace(Generation& g) {
    if (g.d.traceMode == 0) return;
    const bool debugPrint = g.d.traceMode == kTraceDebugPrint;
    if (g.d.traceInIfBlock) {
        g.tracePrefix = "#If Trace Then\r\n";
        g.traceSuffix = "#End If\r\n";
    }
    g.tracePrefix += g.indent;
    if (g.d.traceAsComment) g.tracePrefix += "' ";
    if (debugPrint) {
        g.tracePrefix += "Debug.Print ";
        g.traceSeparator = " & \", \" & ";
        g.errorTraceTemplate = g.o.TraceErrorTemplate + ". ErrCode = ";
        g.errorTraceTail = " & Err & \" (\" & Err.Description & \")\"";
    } else {
        g.tracePrefix += TrimTrailingBlanks(g.o.TraceRoutine) + " ";
        g.traceSeparator = ", ";
        g.errorTraceTemplate = g.o.TraceErrorTemplate;
        g.errorTraceTail = ", Err";
    }
}

void BuildTraceArguments(Generation& g) {
    if (g.d.traceMode == 0) return;
    const bool debugPrint = g.d.traceMode == kTraceDebugPrint;
    std::size_t room = 0;  // enough for the longest form of each item: three IIf items
    for (const Parameter& p : g.parameters) room += 6 * p.name.size() + 96;
    g.traceArguments.reserve(room);
    for (const Parameter& p : g.parameters) {
        g.traceArguments += debugPrint && g.traceArguments.empty() ? " & " : g.traceSeparator;
        switch (p.kind) {
            case ParameterKind::kOptional:
                g.traceArguments +=
                    debugPrint ? "IIf(IsMissing(" + p.name + "), \"\", " + p.name + ")" : p.name;
                break;
            case ParameterKind::kParamArray:
                if (debugPrint) {
                    for (int k = 0; k < 3; ++k) {
                        const std::string item =
                            std::string(p.ArrayName()) + "(" + std::to_string(k) + ")";
                        if (k > 0) g.traceArguments += g.traceSeparator;
                        g.traceArguments += "IIf(IsMissing(" + item + "), \"\", " + item + ")";
                    }
                } else {
                    g.traceArguments += p.name;
                }
                break;
            case ParameterKind::kPlain:
                g.traceArguments += p.name;
                if (p.typeCode == 13 || p.typeCode == 14) g.traceArguments += ".Name";
                if (p.typeCode == 0 || p.typeCode == 11 || p.typeCode == 12) {
                    if (!g.qualifyList.empty()) g.qualifyList += ", ";
                    g.qualifyList += p.name;
                }
                break;
        }
    }
    // Only a Let or Set procedure traces newValue.
    if (g.d.procType == kProcProperty || g.d.procType == kProcWriteOnlyProperty) {
        g.traceArguments2 = g.traceArguments + g.traceSeparator + "newValue";
    }
    if (!g.qualifyList.empty()) {
        g.qualifyNote = g.indent + "' NOTE: you must qualify parameter " + g.qualifyList + "\r\n";
    }
}

void AppendEntryTrace(std::string& out, const Generation& g, bool second) {
    AppendMessageBlock(out, g, g.o.TraceEnterTemplate, second);
}

void AppendExitTrace(std::string& out, const Generation& g, bool second) {
    AppendMessageBlock(out, g, g.o.TraceExitTemplate, second);
}

void AppendErrorTrace(std::string& out, const Generation& g, bool second) {
    out += g.tracePrefix;
    out += '"';
    out += UseTemplate(g.errorTraceTemplate, g.context, TracedName(g, second));
    out += '"';
    out += g.errorTraceTail;
    out += kCrLf;
    out += g.traceSuffix;
}

}  // namespace stubsmith::detail
