// The description of one procedure, the generator that turns it into source text, and the
// accumulators that queue generated procedures until they are delivered.
#pragma once

#include <string>
#include <vector>

#include "core/messages.h"
#include "generator/text_helpers.h"
#include "options/wizard_options.h"

namespace stubsmith {

/// Procedure kinds (`procType`).
enum ProcKind : int {
    kProcSub = 0,
    kProcFunction = 1,
    kProcProperty = 2,           ///< read-write: Get plus Let or Set
    kProcReadOnlyProperty = 3,   ///< Get only
    kProcWriteOnlyProperty = 4,  ///< Let or Set only
};

/// Where the result type comes from (`returnType`).
enum ReturnKind : int {
    kReturnBasic = 0,
    kReturnUserType = 1,
    kReturnVBObject = 2,
    kReturnClass = 3,
};

/// Bits of the Finish variant (`FinishMode`).
enum FinishBits : int {
    kFinishBodyOnly = 1,
    kFinishKeepOpen = 2,
    kFinishRestart = 4,
};

/// What the wizard pages hold for one procedure. Texts are Windows-1252 with CRLF between
/// lines; truth values are the check boxes and option buttons counted as set when not zero.
struct ProcedureDescription {
    std::string procName;
    int procType = kProcSub;
    int returnType = kReturnBasic;
    std::string returnTypeName;  ///< text of the input that `returnType` selects
    bool isPublic = true;
    bool isStatic = false;
    bool preventRecursion = false;
    std::string parameterText;
    bool processMissing = true;
    std::string variableText;
    int errorHandler = 0;  ///< 0 none, 1 resume next, 2 go to errorLabel
    std::string errorLabel;
    int errorHandler2 = 0;  ///< the same for the Let or Set procedure
    std::string errorLabel2;
    int remarkPlacement = 0;  ///< 0 no banner, 1 before the first line, 2 after it
    int traceMode = 0;        ///< 0 none, 1 Debug.Print, 2 the user's trace routine
    bool traceEnter = false;
    bool traceExit = false;
    bool traceErrors = false;
    bool traceAsComment = false;
    bool traceInIfBlock = false;
    bool usePrivateVariable = false;
    std::string privateVariableName;
    std::string enumValuesText;
    bool enumUseConstants = false;
    std::string enumFirstValue;
    bool enumCaseSensitive = false;
    std::string remark;                ///< text of the remark box
    bool addParamDescription = false;  ///< "Add Parameter description template"

    bool operator==(const ProcedureDescription&) const = default;
};

/// The wizard's state right after its form has loaded with `options`: a Sub of basic type
/// "Integer", Public, missing values processed, and the option-driven check boxes.
ProcedureDescription DescriptionAfterLoad(const WizardOptions& options);

/// The return-type text the form shows for a category when it loads ("Integer" for the basic
/// types, "Object" for Visual Basic objects, empty for the two typed-in categories).
std::string InitialReturnTypeName(int returnType);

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

/// Turns one description into its texts. Pure: it reads only its arguments (the clock through
/// `clock`, when a template asks for the date or time) and shows nothing itself.
ProcedureTexts MakeProcedureTexts(const ProcedureDescription& description,
                                  const WizardOptions& options, const ClockFunction& clock = {});

/// The output accumulators: they queue generated procedures until the Finish flow delivers.
class SourceAccumulator {
  public:
    /// Appends one procedure's texts, as each call of MakeSourceCode does.
    void Append(const ProcedureTexts& texts);

    /// The text that Finish delivers for `finishMode`: the body alone when the body-only bit
    /// is set, a body was kept, no declarations are queued and the destination is the
    /// clipboard; else the declarations followed by the procedures. Blank lines are tidied.
    std::string DeliveryText(int finishMode, bool toClipboard) const;

    /// Empties the accumulators after delivery.
    void Clear();

    const std::string& GeneratedDeclarations() const { return declarations_; }
    const std::string& GeneratedProcedures() const { return procedures_; }
    /// The body-only text, kept while a single procedure is queued; empty otherwise.
    std::string_view GeneratedBody() const;
    int GeneratedCount() const { return count_; }

  private:
    std::string declarations_;
    std::string procedures_;
    std::size_t bodyOffset_ = 0;  ///< the body-only text within procedures_
    std::size_t bodyLength_ = 0;
    int count_ = 0;
};

/// The blank-line tidying before delivery: a line holding only a tab becomes empty, and runs
/// of three line breaks become two, twice over.
std::string TidyBlankLines(std::string_view text);

}  // namespace stubsmith
