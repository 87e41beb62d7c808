// The working values of one generation call, shared by the steps that build its texts.
// Internal to the generator.
#pragma once

#include <string>
#include <vector>

#include "core/messages.h"
#include "generator/procedure_model.h"
#include "generator/text_helpers.h"
#include "options/wizard_options.h"

namespace stubsmith::detail {

inline constexpr std::string_view kCrLf = "\r\n";

/// Takes the next line off `text`: up to the first line break, which is removed too.
inline std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = text.find(kCrLf);
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    return line;
}

/// The leading keyword of a parameter line.
enum class ParameterKind { kPlain, kOptional, kParamArray };

/// One parameter after normalisation.
struct Parameter {
    ParameterKind kind = ParameterKind::kPlain;
    std::string name;  ///< repaired; ends in "()" for a ParamArray
    int typeCode = 0;  ///< from the As clause or the suffix, as typed

    /// A ParamArray's name without "()".
    std::string_view ArrayName() const {
        return std::string_view(name).substr(0, name.size() >= 2 ? name.size() - 2 : 0);
    }
};

/// Everything one call derives once and shares between its steps.
struct Generation {
    Generation(const ProcedureDescription& description, const WizardOptions& options,
               const ClockFunction& clock);

    const ProcedureDescription& d;
    const WizardOptions& o;
    TemplateContext context;  ///< name box, author and clock for UseTemplate
    CollectingSink sink;      ///< messages that generation shows

    // Step 1 and 3.
    std::string indent;
    std::string recursionFlag;
    std::string kindWord;
    std::string getWord;
    std::string letSetWord;
    bool isObjectType = false;
    std::string asClause;

    // Step 4 to 6.
    std::string head1;
    std::string head2;
    std::vector<Parameter> parameters;
    std::string declarationList;
    std::string argumentNames;
    int parameterCount = 0;
    bool allSimpleTypes = true;
    std::string parameterNotes;

    // Trace working values.
    std::string tracePrefix;
    std::string traceSuffix;
    std::string traceSeparator;
    std::string errorTraceTemplate;
    std::string errorTraceTail;
    std::string traceArguments;
    std::string traceArguments2;
    std::string qualifyList;
    std::string qualifyNote;

    // Body parts and the declarations section.
    std::string localDeclarations;
    std::string missingValueCode;
    std::string main1;  ///< section 6 of the first body (Sub, Function or Get)
    std::string main2;  ///< section 6 of the Let or Set body
    std::string declarations;

    bool IsProperty() const { return d.procType >= kProcProperty; }
    /// The Let or Set word without its trailing blank ("Let" or "Set"); empty for Sub/Function.
    std::string LetSetName() const;
};

}  // namespace stubsmith::detail
