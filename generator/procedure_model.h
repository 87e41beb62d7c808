// The description of one procedure, and the generator that turns it into source text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "generator/procedure_outline.h"
#include "generator/text_helpers.h"
#include "options/wizard_options.h"

namespace stubsmith {

/// The kind of procedure (`procType`).
enum class ProcType : int {
    kSub = 0,
    kFunction = 1,
    kProperty = 2,           ///< read-write: Get plus Let or Set
    kReadOnlyProperty = 3,   ///< Get only
    kWriteOnlyProperty = 4,  ///< Let or Set only
};

/// Where the result type comes from (`returnType`).
enum class ReturnType : int {
    kBasic = 0,     ///< a basic data type: Integer, String...
    kUserType = 1,  ///< a user-defined type
    kVBObject = 2,  ///< a control or another Visual Basic object
    kClass = 3,     ///< a class of the project
};

/// The error handling of one procedure.
enum class ErrorHandling : int {
    kNone = 0,
    kResumeNext = 1,  ///< "On Error Resume Next"
    kGoTo = 2,        ///< "On Error Goto" a label, with an error handler section
};

/// How trace statements are written.
enum class TraceMode : int {
    kNone = 0,
    kDebugPrint = 1,  ///< Debug.Print statements
    kRoutine = 2,     ///< calls of the user's trace routine (option TraceRoutine)
};

/// Where the remark banner goes.
enum class RemarkPlacement : int {
    kNone = 0,    ///< no banner; the user's remark alone goes after the first line
    kBefore = 1,  ///< before the declaration line
    kAfter = 2,   ///< after the declaration line
};

/// The remark placement that an option value stands for. The options file takes any 16-bit
/// number as read; what is neither 0 nor 1 places the banner after the first line.
RemarkPlacement RemarkPlacementFromOption(int value);

/// Visual Basic type codes of a parameter, from its As clause or its type character.
enum class VbType : int {
    kUntyped = 0,  ///< no type, or a type the generator does not know
    kInteger,
    kLong,
    kSingle,
    kDouble,
    kCurrency,
    kDate,
    kByte,
    kBoolean,
    kString,
    kVariant,
    kObject,
    kCollection,
    kForm,
    kControl,
    kLongLong,  ///< language level 7 only: "LongLong" or the suffix "^"
    kLongPtr,   ///< language level 7 only
};

/// Whether a type code is one of the simple types: the numbers, Date, Byte and Boolean (1 to
/// 8), and LongLong and LongPtr (15, 16).
constexpr bool IsSimpleType(VbType type) {
    return (type >= VbType::kInteger && type <= VbType::kBoolean) || type == VbType::kLongLong ||
           type == VbType::kLongPtr;
}

/// Whether a procedure kind is one of the three properties.
constexpr bool IsProperty(ProcType type) { return static_cast<int>(type) >= 2; }

/// What the wizard pages hold for one procedure. Texts are Windows-1252 with CRLF between
/// lines; truth values are the check boxes and option buttons counted as set when not zero.
/// A new description is what the pages hold after loading with the built-in options.
struct ProcedureDescription {
    std::string procName;
    ProcType procType = ProcType::kSub;
    ReturnType returnType = ReturnType::kBasic;
    std::string returnTypeName = "Integer";  ///< text of the input that `returnType` selects
    bool isPublic = true;
    /// Friend instead of Public or Private (language level 6 and later; it wins over
    /// `isPublic`).
    bool isFriend = false;
    bool isStatic = false;
    bool preventRecursion = false;
    std::string parameterText;
    bool processMissing = true;
    std::string variableText;
    ErrorHandling errorHandler = ErrorHandling::kNone;
    std::string errorLabel;
    ErrorHandling errorHandler2 = ErrorHandling::kNone;  ///< of the Let or Set procedure
    std::string errorLabel2;
    RemarkPlacement remarkPlacement = RemarkPlacement::kNone;
    TraceMode traceMode = TraceMode::kNone;
    bool traceEnter = true;
    bool traceExit = true;
    bool traceErrors = true;
    bool traceAsComment = false;
    bool traceInIfBlock = false;
    bool usePrivateVariable = false;
    std::string privateVariableName;
    std::string enumValuesText;
    bool enumUseConstants = true;
    std::string enumFirstValue = "1";
    bool enumCaseSensitive = false;
    std::string remark;               ///< text of the remark box
    bool addParamDescription = true;  ///< "Add Parameter description template"
    /// The member's help text: `Attribute Name.VB_Description = "..."` in a module file,
    /// one line; empty for none.
    std::string description;

    bool operator==(const ProcedureDescription&) const = default;
};

/// Whether some line of a parameter text declares an Optional or ParamArray parameter, as the
/// parameter normalisation recognises the keywords. Property procedures accept neither.
bool DeclaresOptionalOrParamArray(std::string_view parameterText);

/// The texts generated for one procedure.
struct ProcedureTexts {
    std::string declarations;     ///< for the declarations section of the module
    std::string procedureText;    ///< the procedure or procedures, with declaration lines
    std::size_t bodyOffset = 0;   ///< where the body-only text starts in procedureText
    std::size_t bodyLength = 0;   ///< its length; 0 for a Get and Let or Set pair
    std::vector<Notice> notices;  ///< messages that generation showed, in order

    /// The procedure text without declaration and closing lines; empty for a Get and Let or
    /// Set pair.
    std::string_view BodyOnly() const {
        return std::string_view(procedureText).substr(bodyOffset, bodyLength);
    }
};

/// Turns one description into its texts; `outline`, when given, receives what the procedure
/// declares. Pure: it reads only its arguments (the clock through
/// `clock`, when a template asks for the date or time) and shows nothing itself.
ProcedureTexts MakeProcedureTexts(const ProcedureDescription& description,
                                  const WizardOptions& options, const ClockFunction& clock = {},
                                  ProcedureOutline* outline = nullptr);

}  // namespace stubsmith
