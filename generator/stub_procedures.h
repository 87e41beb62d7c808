// Procedures whose declaration the project dictates: the members of an interface that a class
// implements, the handlers of events, the properties of a module's fields. Each is written by
// the generator of every procedure, with the skeleton settings the user gave, so that it gets
// the user's error handler, trace statements, banner and language level; only its declaration
// lines (and the name of a Let's or Set's value) come from the project.
#pragma once

#include <string>
#include <vector>

#include "core/signature.h"
#include "generator/procedure_model.h"

namespace stubsmith {

/// The kind of procedure a stub is.
enum class StubKind { kSub, kFunction, kPropertyGet, kPropertyLet, kPropertySet };

/// One declaration line of a stub, and the conditional-compilation line above it.
struct StubArm {
    std::string condition;  ///< "#If VBA7 Then", "#Else"; empty for a declaration without one
    std::vector<SignatureParameter> parameters;  ///< of a Let or Set: its value is the last
    std::string returnType;                      ///< of a Function or Get; empty for none
    bool returnsArray = false;
};

/// What the project dictates of one procedure.
struct StubRequest {
    StubKind kind = StubKind::kSub;
    std::string name;  ///< "IShape_Area", "cmdOK_Click", "Name"
    bool isPublic = false;
    /// One arm without a condition, or the arms of one `#If` block, each with its line, that
    /// stand around the declaration lines above the one body.
    std::vector<StubArm> arms;
    std::string endCondition = "#End If";
    /// The Function or Get returns an object, or the Set takes one: results are set with Set.
    bool objectValue = false;
    /// A property that reads and writes this module-level variable ("m_Name", "this.Name");
    /// empty for none.
    std::string field;
    /// The field is a Variant: the Get tests IsObject.
    bool variantField = false;
};

/// The body a stub gets.
enum class StubBody {
    kSkeleton,        ///< the user's skeleton settings
    kNotImplemented,  ///< a body that raises run-time error 445
};

/// The declaration lines of a stub, without a line end after the last: one line, or the
/// conditional lines and declarations of its arms and the closing line.
std::string StubDeclarationText(const StubRequest& request);

/// The texts of one stub: the description's settings (error handling, trace, banner, remark,
/// locals) over the stub's name, kind and parameters. Pure, as MakeProcedureTexts is.
ProcedureTexts MakeStubTexts(const StubRequest& request, const ProcedureDescription& skeleton,
                             const WizardOptions& options, StubBody body = StubBody::kSkeleton,
                             const ClockFunction& clock = {});

/// Whether a type name is one of the language's basic types (Integer ... Variant, LongLong,
/// LongPtr, Decimal), ignoring case: a value of any other type may be an object.
bool IsBasicTypeName(std::string_view type);

}  // namespace stubsmith
