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

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (LowerCase1252(text[i]) != prefix[i]) return false;
    }
    return true;
}

bool IsTypeSuffix(char c) {
    return c == '%' || c == '&' || c == '!' || c == '#' || c == '$' || c == '@';
}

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

/// Takes the next line off `text`: up to the first line break, which is removed too.
std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = text.find(kCrLf);
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    return line;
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
    const std::string all = ReplaceString(CollapseLineBreaks(parameterText), "  ", " ");
    std::string_view text = all;
    while (!text.empty()) visit(std::string(TrimBlanks(TakeLine(text))));
}

void NormaliseParameters(Generation& g) {
    std::string argumentList;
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
                p.arrayName = name.substr(0, name.size() - 2);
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

void CompleteDeclarations(Generation& g) {
    g.declaration1 = g.head1 + "(" + g.declarationList + ")" + g.asClause + "\r\n\r\n";
    g.declaration2 = g.head2 + "(" + g.declarationList + (g.declarationList.empty() ? "" : ", ") +
                     "newValue" + g.asClause + ")\r\n\r\n";
    g.body1.clear();
    g.body2.clear();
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
    Generation g(description, options, clock);
    ComputeWorkingValues(g);
    detail::PrepareTrace(g);
    BuildDeclarationHeads(g);
    NormaliseParameters(g);
    detail::BuildTraceArguments(g);
    CompleteDeclarations(g);
    detail::BuildPrivateVariableDeclaration(g);
    detail::BuildLocalDeclarations(g);
    detail::BuildBodies(g);

    const RemarkState remarkState{description.remarkPlacement, description.addParamDescription,
                                  description.remark, description.procType};
    const std::string bannerText =
        GetRemarks(g.indent, g.parameterNotes, remarkState, options, g.context);
    std::string bannerBefore;
    std::string bannerAfter;
    if (description.remarkPlacement == 1) {
        bannerBefore = bannerText + std::string(kCrLf);
    } else {
        bannerAfter = std::string(kCrLf) + bannerText + std::string(kCrLf);
    }
    const std::string endLine = "\r\nEnd " + g.kindWord + "\r\n\r\n";

    // The pieces can be large (long parameter lists, many values): append them in place.
    auto assemble = [&](std::string& out, const std::string& declaration, const std::string& body) {
        out.reserve(out.size() + bannerBefore.size() + declaration.size() + bannerAfter.size() +
                    body.size() + endLine.size());
        out.append(bannerBefore).append(declaration).append(bannerAfter);
        out.append(body).append(endLine);
    };
    ProcedureTexts texts;
    switch (description.procType) {
        case kProcProperty:
            assemble(texts.procedureText, g.declaration1, g.body1);
            texts.procedureText += kCrLf;
            assemble(texts.procedureText, g.declaration2, g.body2);
            break;
        case kProcWriteOnlyProperty:
            assemble(texts.procedureText, g.declaration2, g.body2);
            texts.bodyOnly = bannerAfter + g.body2;
            break;
        default:
            assemble(texts.procedureText, g.declaration1, g.body1);
            texts.bodyOnly = bannerAfter + g.body1;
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
    body_ = count_ == 1 ? texts.bodyOnly : std::string();
}

std::string SourceAccumulator::DeliveryText(int finishMode, bool toClipboard) const {
    const bool bodyOnly =
        (finishMode & kFinishBodyOnly) && !body_.empty() && declarations_.empty() && toClipboard;
    return TidyBlankLines(bodyOnly ? body_ : declarations_ + procedures_);
}

void SourceAccumulator::Clear() {
    declarations_.clear();
    procedures_.clear();
    body_.clear();
    count_ = 0;
}

std::string TidyBlankLines(std::string_view text) {
    std::string s = ReplaceString(text, "\r\n\t\r\n", "\r\n\r\n");
    s = ReplaceString(s, "\r\n\r\n\r\n", "\r\n\r\n");
    return ReplaceString(s, "\r\n\r\n\r\n", "\r\n\r\n");
}

}  // namespace stubsmith
