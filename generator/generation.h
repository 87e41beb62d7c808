// The working values of one generation call, shared by the steps that write its texts.
// Internal to the generator.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language_level.h"
#include "core/messages.h"
#include "generator/procedure_model.h"
#include "generator/procedure_outline.h"
#include "generator/text_helpers.h"
#include "generator/vb_writer.h"
#include "options/wizard_options.h"

namespace stubsmith::detail {

/// Takes the next line off `text`: up to the first line break, which is removed too.
inline std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = text.find(kCrLf);
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    return line;
}

/// The pieces of a line between its top-level commas, those outside parentheses and
/// strings, each trimmed of blanks; the line itself when it has none. "x, y As Long" gives
/// "x" and "y As Long"; "a(1, 2)" and "s = \"a, b\"" give themselves.
inline std::vector<std::string_view> SplitAtTopLevelCommas(std::string_view line) {
    std::vector<std::string_view> pieces;
    int depth = 0;
    bool quoted = false;
    std::size_t begin = 0;
    const auto add = [&](std::size_t end) {
        std::string_view piece = line.substr(begin, end - begin);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        pieces.push_back(piece);
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (c == ',' && depth == 0) {
            add(i);
            begin = i + 1;
        }
    }
    add(line.size());
    return pieces;
}

/// The leading keyword of a parameter line.
enum class ParameterKind { kPlain, kOptional, kParamArray };

/// One parameter after normalisation.
struct Parameter {
    ParameterKind kind = ParameterKind::kPlain;
    std::string name;                ///< repaired; ends in "()" for a ParamArray
    VbType type = VbType::kUntyped;  ///< from the As clause or the suffix, as typed
    /// Up to VB4: the default typed for an Optional parameter ("Optional x As Long = 5"),
    /// which the missing-value code assigns; empty when none was typed.
    std::string defaultValue;
    /// An Optional parameter that keeps its type or its default (language level 6 and
    /// later): Visual Basic gives it a value when it is left out, so IsMissing tells nothing
    /// and it is treated as a parameter of its type.
    bool keepsType = false;

    /// A ParamArray's name without "()".
    std::string_view ArrayName() const {
        return std::string_view(name).substr(0, name.size() >= 2 ? name.size() - 2 : 0);
    }
};

/// One enumerated value of a property: the text of its line with its double quotes doubled,
/// and the label that its Case lines carry (its constant, or its number).
struct EnumValue {
    std::string text;
    std::string label;
};

/// Which side of a property a procedure is: the one that reads the value (a Sub, a Function,
/// a Property Get) or the one that writes it (a Property Let or Set, with newValue).
enum class Accessor { kRead, kWrite };

/// One procedure of the text being written, chosen once: a Sub, a Function, a Property Get,
/// or a Property Let or Set. Everything that differs between the two procedures of a
/// read-write property is here.
struct ProcedurePart {
    Accessor accessor = Accessor::kRead;
    std::string head;  ///< the declaration up to the parameter list: "Public Function Calc"
    ErrorHandling handling = ErrorHandling::kNone;
    std::string_view errorLabel;
    std::string exitLabel;
    /// The error handler's closing statement (ErrorHandlerStatement) with the labels'
    /// placeholders expanded for this procedure ("Resume Calc_Exit").
    std::string errorStatement;
    std::string tracedName;           ///< the procedure name in trace texts: "Get Color"
    std::string_view traceArguments;  ///< the parameter values the trace statements show
    // Section 6, the main statements, in this order.
    bool selectCase = false;      ///< the Select Case block of the enumerated values
    bool assignVariable = false;  ///< the assignment from or to the private variable
    bool resultLine = false;      ///< "Name = result"
};

/// Everything one call derives once and shares between its steps.
struct Generation {
    Generation(const ProcedureDescription& description, const WizardOptions& options,
               const ClockFunction& clock);

    const ProcedureDescription& d;
    const WizardOptions& o;
    LanguageLevel level;      ///< what the option LanguageLevel means
    TemplateContext context;  ///< name box, author and clock for UseTemplate
    CollectingSink sink;      ///< messages that generation shows

    std::string indent;           ///< one indentation level: IndentTabs tabs
    std::string recursionFlag;    ///< the recursion guard's variable
    std::string_view kindWord;    ///< "Sub", "Function" or "Property"
    std::string_view letSetWord;  ///< "Let " or "Set " for a property, else empty
    bool isObjectType = false;    ///< a property or function of an object type: uses Set
    std::string asClause;         ///< " As " and the type; empty for a Sub
    RemarkPlacement banner = RemarkPlacement::kNone;

    // The parameter list.
    std::vector<Parameter> parameters;
    std::string declarationList;  ///< the normalised parameters of the declaration
    std::string argumentNames;    ///< "(a, b)" or empty: indexes the private variable
    bool allSimpleTypes = true;   ///< no parameter is a String, Variant or object
    std::string parameterNotes;   ///< the banner's parameter list

    // Pieces that both procedures of a pair share.
    std::string traceArguments;     ///< of the reading procedure
    std::string traceArguments2;    ///< of the writing procedure: the same and newValue
    std::string qualifyList;        ///< parameters whose values must be qualified by hand
    std::string localDeclarations;  ///< written without indentation, into each body
    std::string missingValueCode;   ///< the same
    std::size_t indentedLines = 0;  ///< lines of both, each indented where it is written
    std::vector<EnumValue> enumValues;
    std::string declarations;  ///< for the declarations section of the module
    /// What the steps read from the description, recorded for whoever asked for it.
    ProcedureOutline* outline = nullptr;

    // What a stub that the project dictates sets instead (generator/stub_procedures.h).
    /// The declaration lines written in place of the generated one; empty: generated.
    std::string_view declarationOverride;
    /// The name of the value parameter of a Let or Set procedure.
    std::string_view valueName = "newValue";
    /// The private variable exists already: nothing goes to the declarations section.
    bool variableDeclared = false;
    /// The Get of a Variant variable tests IsObject to read it with Set or without.
    bool variantVariable = false;
    /// The body raises run-time error 445 instead of the skeleton (see docs/decisions.md).
    bool notImplementedBody = false;

    bool Tracing() const { return d.traceMode != TraceMode::kNone; }
    /// The procedure of the given side, with everything that is its own.
    ProcedurePart Part(Accessor accessor) const;
};

/// MakeProcedureTexts with `adjust` run on the working values before any step: what a stub
/// of generator/stub_procedures.h sets.
ProcedureTexts MakeAdjustedTexts(const ProcedureDescription& description,
                                 const WizardOptions& options, const ClockFunction& clock,
                                 ProcedureOutline* outline,
                                 const std::function<void(Generation&)>& adjust);

}  // namespace stubsmith::detail
