// The order of work of one generation call, parameter normalisation, declarations, assembly,
// and the output accumulators.
#include "generator/procedure_model.h"

#include "generator/generation.h"
#include "generator/generation_steps.h"
#include "generator/remark_banner.h"
#include "generator/text_helpers.h"

namespace stubsmith {

using detail::Generation;
using detail::kCrLf;
using detail::Parameter;
using detail::ParameterKind;
using detail::TakeLine;

ProcedureDescription DescriptionAfterLoad(const WizardOptions& options) {
    ProcedureDescription d;
    d.returnTypeName = InitialReturnTypeName(d.returnType);
    d.remarkPlacement = options.RemarkBanner;
    d.addParamDescription = options.AddParamDescription != 0;
    d.traceEnter = options.TraceEnter != 0;
    d.traceExit = options.TraceExit != 0;
    d.traceErrors = options.TraceErrors != 0;
    d.traceAsComment = options.TraceRem != 0;
    d.traceInIfBlock = options.TraceIfBlock != 0;
    d.enumUseConstants = options.AddEnumConst != 0;
    d.enumFirstValue = std::to_string(options.EnumFirstValue);
    return d;
}

std::string InitialReturnTypeName(int returnType) {
    switch (returnType) {
        case kReturnBasic:
            return "Integer";
        case kReturnVBObject:
            return "Object";
        default:
            return {};
    }
}

namespace detail {

Generation::Generation(const ProcedureDescription& description, const WizardOptions& options,
                       const ClockFunction& clock)
    : d(description), o(options), context{description.procName, options.AuthorName, clock} {}

std::string Generation::LetSetName() const {
    return letSetWord.empty() ? std::string() : letSetWord.substr(0, letSetWord.size() - 1);
}

}  // namespace detail

namespace {

int TypeCodeOfSuffix(char c) {
    switch (c) {
        case '%':
            return 1;
        case '&':
            return 2;
        case '!':
            return 3;
        case '#':
            return 4;
        case '@':
            return 5;
        case '$':
            return 9;
        default:
            return 0;
    }
}

int TypeCodeOfWord(std::string_view lowerWord) {
    static constexpr std::string_view kWords[] = {
        "integer", "long",   "single",  "double", "currency",   "date", "byte",
        "boolean", "string", "variant", "object", "collection", "form", "control"};
    for (std::size_t i = 0; i < std::size(kWords); ++i) {
        if (kWords[i] == lowerWord) return static_cast<int>(i) + 1;
    }
    return 0;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

void ComputeWorkingValues(Generation& g) {
    const ProcedureDescription& d = g.d;
    g.indent.assign(g.o.IndentTabs > 0 ? static_cast<std::size_t>(g.o.IndentTabs) : 0, '\t');
    g.recursionFlag = UseTemplate(g.o.RecursionVariableTemplate, g.context);
    if (d.procType != kProcSub) {
        g.isObjectType = d.returnType == kReturnVBObject || d.returnType == kReturnClass;
        g.asClause = " As " + d.returnTypeName;
    }
    switch (d.procType) {
        case kProcSub:
            g.kindWord = "Sub";
            break;
        case kProcFunction:
            g.kindWord = "Function";
            break;
        default:
            g.kindWord = "Property";
            g.getWord = "Get ";
            g.letSetWord = g.isObjectType ? "Set " : "Let ";
            break;
    }
}

void BuildDeclarationHeads(Generation& g) {
    g.head1 = g.d.isPublic ? "Public " : "Private ";
    if (g.d.isStatic) g.head1 += "Static ";
    switch (g.d.procType) {
        case kProcSub:
            g.head1 += "Sub ";
            break;
        case kProcFunction:
            g.head1 += "Function ";
            break;
        default:
            g.head2 = g.head1 + "Property " + g.letSetWord;
            g.head1 += "Property Get ";
            break;
    }
    g.head1 += g.d.procName;
    g.head2 += g.d.procName;
}

/// Splits a leading Optional, ParamArray, ByVal or ByRef keyword off `line`. Returns the
/// keyword text to write (as typed, or reordered to "Optional ByRef ") and sets `kind`.
std::string TakeKeyword(std::string& line, ParameterKind& kind) {
    kind = ParameterKind::kPlain;
    std::size_t prefix = 0;
    if (StartsWithIgnoringCase(line, "optional byref ") ||
        StartsWithIgnoringCase(line, "optional byval ")) {
        kind = ParameterKind::kOptional;
        prefix = 15;
    } else if (StartsWithIgnoringCase(line, "byref optional ") ||
               StartsWithIgnoringCase(line, "byval optional ")) {
        // "ByVal Optional x" is written "Optional ByVal x": Optional must come first.
        kind = ParameterKind::kOptional;
        prefix = 15;
        line = "Optional " + line.substr(0, 6) + line.substr(14);
    } else if (StartsWithIgnoringCase(line, "optional ")) {
        kind = ParameterKind::kOptional;
        prefix = 9;
    } else if (StartsWithIgnoringCase(line, "paramarray ")) {
        kind = ParameterKind::kParamArray;
        prefix = 11;
    } else if (StartsWithIgnoringCase(line, "byval ") || StartsWithIgnoringCase(line, "byref ")) {
        prefix = 6;
    }
    std::string keyword = line.substr(0, prefix);
    const std::size_t rest = line.find_first_not_of(' ', prefix);
    line = rest == std::string::npos ? std::string() : line.substr(rest);
    return keyword;
}

/// The parameter lines as normalisation splits them: collapsed, blanks halved, trimmed.
template <typename Visit>
void ForEachParameterLine(std::string_view parameterText, Visit visit) {
    std::string all = CollapseLineBreaks(parameterText);
    if (all.find("  ") != std::string::npos) all = ReplaceString(all, "  ", " ");
    std::string_view text = all;
    while (!text.empty()) visit(std::string(TrimBlanks(TakeLine(text))));
}

void NormaliseParameters(Generation& g) {
    // Lists of many parameters grow large: room for them is made once. Room that is not used
    // is never touched, so a generous guess costs nothing.
    const std::string_view typed = g.d.parameterText;
    std::size_t lines = 1;
    for (std::size_t at = typed.find('\n'); at != std::string_view::npos;
         at = typed.find('\n', at + 1)) {
        ++lines;
    }
    g.parameters.reserve(lines);
    g.declarationList.reserve(typed.size() + 16 * lines);
    g.parameterNotes.reserve(typed.size() + 8 * lines);
    std::string argumentList;
    argumentList.reserve(typed.size() + 4 * lines);
    ForEachParameterLine(g.d.parameterText, [&](std::string line) {
        Parameter p;
        const std::string keyword = TakeKeyword(line, p.kind);

        // The type: an As clause, or a type-declaration character at the end of the name.
        std::string typeText;
        std::string name;
        const std::size_t as = LowerCase1252(line).find(" as ");
        const bool typedByClause = as != std::string::npos;
        if (typedByClause) {
            typeText = line.substr(as);
            p.typeCode = TypeCodeOfWord(LowerCase1252(std::string_view(line).substr(as + 4)));
            name = line.substr(0, as);
            name.erase(name.find_last_not_of(' ') + 1);
            if (!name.empty() && IsTypeSuffix(name.back())) {
                name.pop_back();
            } else if (name.size() > 3 && EndsWith(name, "()") &&
                       IsTypeSuffix(name[name.size() - 3])) {
                name.erase(name.size() - 3, 1);
            }
        } else {
            name = line;
            if (!name.empty()) {
                const bool array = EndsWith(name, "()");
                if (!array) {
                    p.typeCode = TypeCodeOfSuffix(name.back());
                } else if (name.size() > 2) {
                    p.typeCode = TypeCodeOfSuffix(name[name.size() - 3]);
                }
            }
        }
        // A line without a name (left over blank lines, a keyword alone) declares nothing.
        if (name.empty() || name == "()") return;
        if (p.typeCode >= 9) g.allSimpleTypes = false;

        CheckIdentifier(name, SuffixMode::kTypeSuffix, ReportMode::kRepair, &g.sink);
        if (name.empty() || name == "()") return;

        if (p.kind != ParameterKind::kPlain) {
            // Optional and ParamArray parameters are always declared As Variant, and a
            // type-declaration character in the name would contradict that clause.
            typeText = " As Variant";
            if (!typedByClause) {
                const bool array = EndsWith(name, "()");
                const std::size_t last = array ? name.size() - 3 : name.size() - 1;
                if (last < name.size() && IsTypeSuffix(name[last])) name.erase(last, 1);
            }
            if (p.kind == ParameterKind::kParamArray) {
                if (!EndsWith(name, "()")) name += "()";
            }
        }
        p.name = name;

        if (!g.declarationList.empty()) g.declarationList += ", ";
        g.declarationList += keyword;
        g.declarationList += p.name;
        g.declarationList += typeText;
        g.parameterNotes += "  " + p.name + " : " + std::string(kCrLf);
        if (!argumentList.empty()) argumentList += ", ";
        argumentList += p.name;
        ++g.parameterCount;
        g.parameters.push_back(std::move(p));
    });
    if (!argumentList.empty()) g.argumentNames = "(" + argumentList + ")";
}

/// Declaration1 (`second` false) or Declaration2 (`second` true), appended to `out`.
void AppendDeclaration(std::string& out, const Generation& g, bool second) {
    out += second ? g.head2 : g.head1;
    out += '(';
    out += g.declarationList;
    if (second) {
        if (!g.declarationList.empty()) out += ", ";
        out += "newValue";
        out += g.asClause;
        out += ')';
    } else {
        out += ')';
        out += g.asClause;
    }
    out += "\r\n\r\n";
}

}  // namespace

bool DeclaresOptionalOrParamArray(std::string_view parameterText) {
    bool found = false;
    ForEachParameterLine(parameterText, [&found](std::string line) {
        ParameterKind kind;
        TakeKeyword(line, kind);
        found = found || kind != ParameterKind::kPlain;
    });
    return found;
}

ProcedureTexts MakeProcedureTexts(const ProcedureDescription& description,
                                  const WizardOptions& options, const ClockFunction& clock) {
    // The order of work: values shared by every step, the declaration heads, the parameter
    // list and what each parameter adds to the trace lists, the locals and the missing-value
    // code, the module-level declarations, the main statements, the banner; then the texts
    // are assembled, each body written in place after its declaration line.
    Generation g(description, options, clock);
    ComputeWorkingValues(g);
    detail::PrepareTrace(g);
    BuildDeclarationHeads(g);
    NormaliseParameters(g);
    detail::BuildTraceArguments(g);
    detail::BuildPrivateVariableDeclaration(g);
    detail::BuildLocalDeclarations(g);
    detail::BuildMainStatements(g);

    const RemarkState remarkState{description.remarkPlacement, description.addParamDescription,
                                  description.remark, description.procType};
    const std::string bannerText =
        GetRemarks(g.indent, g.parameterNotes, remarkState, options, g.context);
    const bool bannerBefore = description.remarkPlacement == 1;
    const std::string endLine = "\r\nEnd " + g.kindWord + "\r\n\r\n";

    // The pieces can be large (long parameter lists, many values): they are appended in place,
    // and the body-only text is the part of the procedure text that follows its declaration.
    ProcedureTexts texts;
    std::string& out = texts.procedureText;
    auto assemble = [&](bool second) {
        out.reserve(out.size() + 2 * kCrLf.size() + bannerText.size() + endLine.size() +
                    2 * g.declarationList.size() + 256);
        if (bannerBefore) out.append(bannerText).append(kCrLf);
        AppendDeclaration(out, g, second);
        texts.bodyOffset = out.size();
        if (!bannerBefore) out.append(kCrLf).append(bannerText).append(kCrLf);
        detail::AppendBody(out, g, second);
        texts.bodyLength = out.size() - texts.bodyOffset;
        out.append(endLine);
    };
    switch (description.procType) {
        case kProcProperty:
            assemble(false);
            out += kCrLf;
            assemble(true);
            texts.bodyOffset = texts.bodyLength = 0;  // a pair has no body-only text
            break;
        case kProcWriteOnlyProperty:
            assemble(true);
            break;
        default:
            assemble(false);
            break;
    }
    texts.declarations = std::move(g.declarations);
    texts.notices = std::move(g.sink.notices);
    return texts;
}

void SourceAccumulator::Append(const ProcedureTexts& texts) {
    declarations_ += texts.declarations;
    procedures_ += texts.procedureText;
    ++count_;
    // The body is kept only for the first procedure, which starts the procedure text.
    bodyOffset_ = count_ == 1 ? texts.bodyOffset : 0;
    bodyLength_ = count_ == 1 ? texts.bodyLength : 0;
}

std::string_view SourceAccumulator::GeneratedBody() const {
    return std::string_view(procedures_).substr(bodyOffset_, bodyLength_);
}

std::string SourceAccumulator::DeliveryText(int finishMode, bool toClipboard) const {
    const bool bodyOnly = (finishMode & kFinishBodyOnly) && !GeneratedBody().empty() &&
                          declarations_.empty() && toClipboard;
    return TidyBlankLines(bodyOnly ? std::string(GeneratedBody()) : declarations_ + procedures_);
}

void SourceAccumulator::Clear() {
    declarations_.clear();
    procedures_.clear();
    bodyOffset_ = bodyLength_ = 0;
    count_ = 0;
}

std::string TidyBlankLines(std::string_view text) {
    std::string s = ReplaceString(text, "\r\n\t\r\n", "\r\n\r\n");
    s = ReplaceString(s, "\r\n\r\n\r\n", "\r\n\r\n");
    return ReplaceString(s, "\r\n\r\n\r\n", "\r\n\r\n");
}

}  // namespace stubsmith
