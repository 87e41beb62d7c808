// The rules of the wizard's pages that do not need a display: the state right after loading,
// the names the pages fill in from their templates, and the checks the pages make before Next.
// The form, the add-in and the command line all use these, so they cannot drift apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "generator/procedure_model.h"
#include "generator/text_helpers.h"
#include "options/wizard_options.h"

namespace stubsmith {

/// The wizard's pages, numbered as the wizard shows them.
enum WizardPage : int {
    kPageName = 1,           ///< procedure name and kind
    kPageReturnType = 2,     ///< the type of the value returned
    kPageScope = 3,          ///< scope, Static, recursion guard
    kPageParameters = 4,     ///< parameters
    kPageRemark = 5,         ///< remark banner
    kPageErrorHandler = 6,   ///< error handler of the procedure or the Property Get
    kPageErrorHandler2 = 7,  ///< error handler of the Property Let or Set
    kPageLocals = 8,         ///< local variables
    kPagePrivateVariable = 9,
    kPageEnumValues = 10,
    kPageTrace = 11,
    kPageDestination = 12,  ///< destination, Add New, Save Settings
};
inline constexpr int kLastPage = 12;

/// The wizard's state right after its form has loaded with `options`: a Sub of basic type
/// "Integer", Public, missing values processed, and the controls that start from options.
ProcedureDescription DescriptionAfterLoad(const WizardOptions& options);

/// The return-type text the form shows for a category when it loads ("Integer" for the basic
/// types, "Object" for Visual Basic objects, empty for the two typed-in categories).
std::string InitialReturnTypeName(ReturnType returnType);

/// The error label that page 6 fills in: ErrorLabelTemplate for the procedure name.
std::string ErrorLabelFromTemplate(const WizardOptions& options, const TemplateContext& context,
                                   std::string_view procName);
/// The error label that page 7 fills in: ErrorLabelTemplate for the procedure name followed
/// by "Let" (basic and user-defined types) or "Set" (objects and classes); a write-only
/// property, which has no Get, takes the name alone.
std::string ErrorLabel2FromTemplate(const WizardOptions& options, const TemplateContext& context,
                                    std::string_view procName, ProcType procType,
                                    ReturnType returnType);
/// The private variable that page 9 fills in: PrivatePropTemplate for the procedure name.
std::string PrivateVariableFromTemplate(const WizardOptions& options,
                                        const TemplateContext& context, std::string_view procName);

/// Whether the parameter text turns on "Process Missing Values": a line that starts with
/// "optional " or "paramarray " (in any case), the keyword at the very start of the line.
bool MissingValuesSwitchEnabled(std::string_view parameterText);

/// Whether page 4 refuses the parameters of a property: Visual Basic accepts no Optional or
/// ParamArray parameter there. Refused when the missing-values switch is on, and whenever
/// the generator would write such a parameter ("ByVal Optional x" too).
bool PropertyRefusesParameters(ProcType procType, std::string_view parameterText);

/// The field of a description that a page checks.
enum class PageField {
    kProcName,
    kReturnTypeName,
    kParameterText,
    kErrorLabel,
    kErrorLabel2,
    kPrivateVariableName,
};

/// Why a page refuses a description.
struct PageFault {
    enum class Kind {
        kEmptyName,           ///< a name of blanks only, or empty
        kInvalidName,         ///< a name that is not an identifier
        kPropertyParameters,  ///< Optional or ParamArray in a property
    };
    int page = 0;
    PageField field = PageField::kProcName;
    Kind kind = Kind::kInvalidName;
    std::string name;     ///< the refused name, trimmed; empty for kPropertyParameters
    std::string message;  ///< the fixed message the page shows

    bool operator==(const PageFault&) const = default;
};

/// The check that `page` makes when the user leaves it with Next, on the description the
/// pages hold: the names on pages 1, 2, 6, 7 and 9 (each only when its option makes the box
/// count) and the property rule of page 4. Every other page accepts everything.
std::optional<PageFault> CheckPage(int page, const ProcedureDescription& description);

/// The checks of every page in order; the first fault, or none.
std::optional<PageFault> CheckDescription(const ProcedureDescription& description);

}  // namespace stubsmith
