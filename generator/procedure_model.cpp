// The order of work of one generation call: the parameter list, the declarations, and the
// procedures written one after the other.
#include "generator/procedure_model.h"

#include <optional>

#include "generator/generation.h"
#include "generator/generation_steps.h"
#include "generator/remark_banner.h"
#include "generator/text_helpers.h"

namespace stubsmith {

using detail::Accessor;
using detail::Generation;
using detail::Parameter;
using detail::ParameterKind;
using detail::ProcedurePart;
using detail::SplitAtTopLevelCommas;
using detail::TakeLine;

RemarkPlacement RemarkPlacementFromOption(int value) {
    switch (value) {
        case 0:
            return RemarkPlacement::kNone;
        case 1:
            return RemarkPlacement::kBefore;
        default:
            return RemarkPlacement::kAfter;
    }
}

namespace detail {

Generation::Generation(const ProcedureDescription& description, const WizardOptions& options,
                       const ClockFunction& clock)
    : d(description),
      o(options),
      level(LanguageLevelOfOption(options.LanguageLevel)),
      context{description.procName, options.AuthorName, clock} {}

ProcedurePart Generation::Part(Accessor accessor) const {
    ProcedurePart part;
    part.accessor = accessor;
    part.head = d.isFriend && LevelHas(level, LanguageLevel::kVb6) ? "Friend "
                : d.isPublic                                       ? "Public "
                                                                   : "Private ";
    if (d.isStatic) part.head += "Static ";
    const bool property = IsProperty(d.procType);
    const bool enumerated = d.usePrivateVariable && !d.enumValuesText.empty();
    const std::string letSetName(letSetWord.substr(0, letSetWord.empty() ? 0 : 3));
    if (accessor == Accessor::kRead) {
        part.head += d.procType == ProcType::kSub        ? "Sub "
                     : d.procType == ProcType::kFunction ? "Function "
                                                         : "Property Get ";
        part.handling = d.errorHandler;
        part.errorLabel = d.errorLabel;
        part.exitLabel = UseTemplate(o.ExitLabelTemplate, context, d.procName);
        part.errorStatement = UseTemplate(o.ErrorHandlerStatement, context, d.procName);
        part.tracedName = (property ? "Get " : "") + d.procName;
        part.traceArguments = traceArguments;
        part.selectCase = enumerated;
        part.assignVariable =
            d.usePrivateVariable && !enumerated &&
            (d.procType == ProcType::kProperty || d.procType == ProcType::kReadOnlyProperty);
        part.resultLine = d.procType == ProcType::kFunction || (property && !d.usePrivateVariable);
    } else {
        part.head += "Property ";
        part.head += letSetWord;
        part.handling = d.errorHandler2;
        part.errorLabel = d.errorLabel2;
        // The exit label carries the Let or Set word, also for a write-only property.
        part.exitLabel = UseTemplate(o.ExitLabelTemplate, context, d.procName + letSetName);
        part.errorStatement =
            UseTemplate(o.ErrorHandlerStatement, context, d.procName + letSetName);
        part.tracedName = std::string(letSetWord) + d.procName;
        part.traceArguments = traceArguments2;
        part.selectCase = enumerated;
        part.assignVariable =
            d.usePrivateVariable && !enumerated &&
            (d.procType == ProcType::kProperty || d.procType == ProcType::kWriteOnlyProperty);
    }
    part.head += d.procName;
    return part;
}

}  // namespace detail

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

VbType TypeOfSuffix(char c, LanguageLevel level) {
    switch (c) {
        case '^':
            return LevelHas(level, LanguageLevel::kVba7) ? VbType::kLongLong : VbType::kUntyped;
        case '%':
            return VbType::kInteger;
        case '&':
            return VbType::kLong;
        case '!':
            return VbType::kSingle;
        case '#':
            return VbType::kDouble;
        case '@':
            return VbType::kCurrency;
        case '$':
            return VbType::kString;
        default:
            return VbType::kUntyped;
    }
}

VbType TypeOfWord(std::string_view lowerWord, LanguageLevel level) {
    // In the order of the type codes, from 1; the last two are VBA7's.
    static constexpr std::string_view kWords[] = {
        "integer", "long",    "single", "double",     "currency", "date",    "byte",     "boolean",
        "string",  "variant", "object", "collection", "form",     "control", "longlong", "longptr"};
    const std::size_t known = LevelHas(level, LanguageLevel::kVba7) ? std::size(kWords) : 14;
    for (std::size_t i = 0; i < known; ++i) {
        if (kWords[i] == lowerWord) return static_cast<VbType>(i + 1);
    }
    return VbType::kUntyped;
}

/// The type code of a name typed without an As clause: its last character, or the one
/// before a trailing "()".
VbType TypeOfNameSuffix(std::string_view name, LanguageLevel level) {
    if (name.empty()) return VbType::kUntyped;
    if (!EndsWith(name, "()")) return TypeOfSuffix(name.back(), level);
    return name.size() > 2 ? TypeOfSuffix(name[name.size() - 3], level) : VbType::kUntyped;
}

/// An Optional parameter's line from language level 6 on, which keeps its type and its
/// default: the name, the type text to write (" As Long = 5", " As Variant = 3", " = 1"
/// after a suffix, " As Variant" for a name alone) and the type code.
struct TypedOptional {
    std::string name;
    std::string typeText;
    bool emptyDefault = false;  // an "=" with nothing after it
    VbType type = VbType::kUntyped;
    bool keepsType = false;  // a type other than a plain Variant, or a default
};

TypedOptional ReadTypedOptional(const std::string& line, LanguageLevel level) {
    TypedOptional p;
    const auto trimmed = [](std::string_view text) { return std::string(TrimBlanks(text)); };
    std::optional<std::string> defaultValue;
    const std::size_t as = FindIgnoringCase(line, " as ");
    if (as != std::string::npos) {
        // The type word runs from after " As " up to an "=" or the end.
        std::string_view rest = std::string_view(line).substr(as + 4);
        const std::size_t equals = rest.find('=');
        if (equals != std::string_view::npos) {
            defaultValue = trimmed(rest.substr(equals + 1));
            rest = rest.substr(0, equals);
        }
        const std::string word = trimmed(rest);
        p.type = TypeOfWord(LowerCase1252(word), level);
        p.typeText = line.substr(as, 4) + word;
        p.name = trimmed(std::string_view(line).substr(0, as));
        if (!p.name.empty() && IsTypeSuffix(p.name.back(), level)) {
            p.name.pop_back();
        } else if (p.name.size() > 3 && EndsWith(p.name, "()") &&
                   IsTypeSuffix(p.name[p.name.size() - 3], level)) {
            p.name.erase(p.name.size() - 3, 1);
        }
        p.keepsType = p.type != VbType::kVariant || defaultValue.has_value();
    } else {
        // The name runs up to an "=" or the end; a suffix stays a suffix.
        const std::size_t equals = line.find('=');
        p.name = trimmed(std::string_view(line).substr(0, equals));
        if (equals != std::string::npos) defaultValue = trimmed(line.substr(equals + 1));
        p.type = TypeOfNameSuffix(p.name, level);
        if (p.type == VbType::kUntyped) p.typeText = " As Variant";
        p.keepsType = p.type != VbType::kUntyped || defaultValue.has_value();
    }
    if (defaultValue) p.typeText += " = " + *defaultValue;
    p.emptyDefault = defaultValue && defaultValue->empty();
    return p;
}

void ComputeWorkingValues(Generation& g) {
    const ProcedureDescription& d = g.d;
    g.indent.assign(g.o.IndentTabs > 0 ? static_cast<std::size_t>(g.o.IndentTabs) : 0, '\t');
    g.recursionFlag = UseTemplate(g.o.RecursionVariableTemplate, g.context);
    if (d.procType != ProcType::kSub) {
        g.isObjectType =
            d.returnType == ReturnType::kVBObject || d.returnType == ReturnType::kClass;
        g.asClause = " As " + d.returnTypeName;
    }
    switch (d.procType) {
        case ProcType::kSub:
            g.kindWord = "Sub";
            break;
        case ProcType::kFunction:
            g.kindWord = "Function";
            break;
        default:
            g.kindWord = "Property";
            g.letSetWord = g.isObjectType ? "Set " : "Let ";
            break;
    }
    g.banner = d.remarkPlacement;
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

/// The parameter lines as normalisation splits them: collapsed, blanks halved, trimmed; a
/// line that declares several parameters at its top-level commas ("a, b As Long") as one
/// line for each, in the order typed, each told to `split` with the line as typed.
template <typename Visit, typename Split>
void ForEachParameterLine(std::string_view parameterText, Visit visit, Split split) {
    std::string all = CollapseLineBreaks(parameterText);
    if (all.find("  ") != std::string::npos) all = ReplaceString(all, "  ", " ");
    std::string_view text = all;
    while (!text.empty()) {
        const std::string_view line = TrimBlanks(TakeLine(text));
        if (line.find(',') == std::string_view::npos) {
            visit(std::string(line));
            continue;
        }
        const std::vector<std::string_view> pieces = SplitAtTopLevelCommas(line);
        if (pieces.size() == 1) {
            visit(std::string(line));
            continue;
        }
        split(line);
        for (const std::string_view piece : pieces) {
            if (!piece.empty()) visit(std::string(piece));
        }
    }
}

template <typename Visit>
void ForEachParameterLine(std::string_view parameterText, Visit visit) {
    ForEachParameterLine(parameterText, visit, [](std::string_view) {});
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
    const auto split = [&g](std::string_view line) {
        if (g.outline != nullptr) g.outline->splitParameterLines.emplace_back(line);
    };
    ForEachParameterLine(
        g.d.parameterText,
        [&](std::string line) {
            Parameter p;
            const std::string keyword = TakeKeyword(line, p.kind);

            const bool typedOptional =
                p.kind == ParameterKind::kOptional && LevelHas(g.level, LanguageLevel::kVb6);
            bool emptyDefault = false;
            if (p.kind == ParameterKind::kOptional && !typedOptional) {
                // Up to VB4 an Optional parameter is a Variant without a default: the default
                // typed goes off the line first (at the first "=" outside quotes), and the code
                // sets a missing value to it.
                bool quoted = false;
                for (std::size_t i = 0; i < line.size(); ++i) {
                    if (line[i] == '"') quoted = !quoted;
                    if (line[i] != '=' || quoted) continue;
                    p.defaultValue = std::string(TrimBlanks(std::string_view(line).substr(i + 1)));
                    emptyDefault = p.defaultValue.empty();
                    line = std::string(TrimBlanks(std::string_view(line).substr(0, i)));
                    break;
                }
            }
            // The type: an As clause, or a type-declaration character at the end of the name.
            std::string typeText;
            std::string name;
            const std::size_t as = FindIgnoringCase(line, " as ");
            const bool typedByClause = as != std::string::npos;
            const std::string typedType =
                g.outline != nullptr && typedByClause ? line.substr(as) : std::string();
            if (typedOptional) {
                TypedOptional optional = ReadTypedOptional(line, g.level);
                name = std::move(optional.name);
                typeText = std::move(optional.typeText);
                p.type = optional.type;
                p.keepsType = optional.keepsType;
                emptyDefault = optional.emptyDefault;
            } else if (typedByClause) {
                typeText = line.substr(as);
                p.type = TypeOfWord(LowerCase1252(std::string_view(line).substr(as + 4)), g.level);
                name = line.substr(0, as);
                name.erase(name.find_last_not_of(' ') + 1);
                if (!name.empty() && IsTypeSuffix(name.back(), g.level)) {
                    name.pop_back();
                } else if (name.size() > 3 && EndsWith(name, "()") &&
                           IsTypeSuffix(name[name.size() - 3], g.level)) {
                    name.erase(name.size() - 3, 1);
                }
            } else {
                name = line;
                p.type = TypeOfNameSuffix(name, g.level);
            }
            // A line without a name (left over blank lines, a keyword alone) declares nothing.
            if (name.empty() || name == "()") return;
            if (p.type >= VbType::kString && p.type <= VbType::kControl) g.allSimpleTypes = false;

            const std::string typedName = g.outline != nullptr ? name : std::string();
            CheckIdentifier(name, SuffixMode::kTypeSuffix, ReportMode::kRepair, &g.sink, g.level);
            if (name.empty() || name == "()") return;
            const std::string repairedName = g.outline != nullptr ? name : std::string();

            if (p.kind == ParameterKind::kParamArray ||
                (p.kind != ParameterKind::kPlain && !typedOptional)) {
                // Up to VB4, Optional and ParamArray parameters are always declared As Variant,
                // and a type-declaration character in the name would contradict that clause.
                typeText = " As Variant";
                if (!typedByClause) {
                    const bool array = EndsWith(name, "()");
                    const std::size_t last = array ? name.size() - 3 : name.size() - 1;
                    if (last < name.size() && IsTypeSuffix(name[last], g.level))
                        name.erase(last, 1);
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
            g.parameterNotes += "  ";
            g.parameterNotes += p.name;
            g.parameterNotes += " : ";
            g.parameterNotes += kCrLf;
            if (!argumentList.empty()) argumentList += ", ";
            argumentList += p.name;
            if (g.outline != nullptr) {
                OutlinedParameter outlined;
                outlined.name = {typedName, repairedName};
                outlined.form = p.kind == ParameterKind::kOptional     ? ParameterForm::kOptional
                                : p.kind == ParameterKind::kParamArray ? ParameterForm::kParamArray
                                                                       : ParameterForm::kRequired;
                outlined.typeText = typedType;
                outlined.written = keyword + p.name + typeText;
                outlined.array = EndsWith(p.name, "()");
                outlined.emptyDefault = emptyDefault;
                g.outline->parameters.push_back(std::move(outlined));
            }
            g.parameters.push_back(std::move(p));
        },
        split);
    if (!argumentList.empty()) g.argumentNames = "(" + argumentList + ")";
}

/// The declaration line of `part`, and the empty line after it.
void WriteDeclaration(VbWriter& w, const Generation& g, const ProcedurePart& part) {
    if (!g.declarationOverride.empty()) {
        w.Raw(g.declarationOverride);
        w.Raw(kCrLf);
        w.Raw(kCrLf);
        return;
    }
    if (part.accessor == Accessor::kRead) {
        w.PrintAtColumnOne(
            "$head$($parameters$)$as$\n\n",
            {{"head", part.head}, {"parameters", g.declarationList}, {"as", g.asClause}});
    } else {
        w.PrintAtColumnOne("$head$($parameters$$comma$newValue$as$)\n\n",
                           {{"head", part.head},
                            {"parameters", g.declarationList},
                            {"comma", g.declarationList.empty() ? "" : ", "},
                            {"as", g.asClause}});
    }
}

/// One procedure: the banner where it goes, the declaration, the body and the closing line.
void WriteProcedure(VbWriter& w, const Generation& g, const ProcedurePart& part,
                    std::string_view banner) {
    if (g.banner == RemarkPlacement::kBefore) {
        w.Raw(banner);
        w.Raw(kCrLf);
    }
    WriteDeclaration(w, g, part);
    w.BeginBody();
    if (g.banner != RemarkPlacement::kBefore) {
        w.Raw(kCrLf);
        w.Raw(banner);
        w.Raw(kCrLf);
    }
    w.Indent();
    if (g.notImplementedBody) {
        w.Print("Err.Raise 445 ' Object doesn't support this action\n");
    } else {
        detail::WriteBody(w, g, part);
    }
    w.Outdent();
    w.EndBody();
    w.PrintAtColumnOne("\nEnd $kind$\n\n", {{"kind", g.kindWord}});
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
                                  const WizardOptions& options, const ClockFunction& clock,
                                  ProcedureOutline* outline) {
    return detail::MakeAdjustedTexts(description, options, clock, outline, {});
}

ProcedureTexts detail::MakeAdjustedTexts(const ProcedureDescription& description,
                                         const WizardOptions& options, const ClockFunction& clock,
                                         ProcedureOutline* outline,
                                         const std::function<void(Generation&)>& adjust) {
    // The order of work: values shared by every step, the parameter list and what each
    // parameter adds to the trace lists, the locals and the missing-value code, the
    // module-level declarations, the banner; then each procedure is written, its body in
    // place after its declaration line.
    Generation g(description, options, clock);
    if (outline != nullptr) *outline = ProcedureOutline{};
    g.outline = outline;
    if (adjust) adjust(g);
    ComputeWorkingValues(g);
    NormaliseParameters(g);
    detail::BuildTraceArguments(g);
    detail::BuildLocalDeclarations(g);
    detail::BuildPropertyDeclarations(g);

    const RemarkState remarkState{description.remarkPlacement, description.addParamDescription,
                                  description.remark, description.procType};
    const std::string banner =
        GetRemarks(g.indent, g.parameterNotes, remarkState, options, g.context);

    ProcedureTexts texts;
    VbWriter w(texts.procedureText, g.indent);
    // The pieces can be large (long parameter lists, many values): room for the whole text is
    // made once, and each body is written in place.
    const std::size_t pieces =
        banner.size() + 2 * g.declarationList.size() + g.localDeclarations.size() +
        g.missingValueCode.size() + g.indentedLines * g.indent.size() +
        2 * (g.traceArguments.size() + g.traceArguments2.size()) +
        (64 + g.indent.size()) * 4 * g.enumValues.size() + 64 * g.indent.size() + 1024;
    switch (description.procType) {
        case ProcType::kProperty:
            w.Reserve(2 * pieces);
            WriteProcedure(w, g, g.Part(Accessor::kRead), banner);
            w.Raw(kCrLf);
            WriteProcedure(w, g, g.Part(Accessor::kWrite), banner);
            w.ClearBody();  // a pair has no body-only text
            break;
        case ProcType::kWriteOnlyProperty:
            w.Reserve(pieces);
            WriteProcedure(w, g, g.Part(Accessor::kWrite), banner);
            break;
        default:
            w.Reserve(pieces);
            WriteProcedure(w, g, g.Part(Accessor::kRead), banner);
            break;
    }
    texts.bodyOffset = w.BodyOffset();
    texts.bodyLength = w.BodyLength();
    texts.declarations = std::move(g.declarations);
    texts.notices = std::move(g.sink.notices);
    return texts;
}

}  // namespace stubsmith
