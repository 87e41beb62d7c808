// The fields of a procedure as one table: for each, its key in a description, the page that
// shows it, the control that holds it, how the warning list names it, and the field whose
// value makes its page check it. The pages' checks, the warnings, the binding, the design
// and the description format name a field by its Field and read the rest from its row.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "generator/procedure_model.h"
#include "wizard/wizard_state.h"

namespace stubsmith {

/// A field of a procedure's description, in the order the description format lists them.
enum class Field : int {
    kProcName,
    kProcType,
    kReturnType,
    kReturnTypeName,
    kIsPublic,
    kIsFriend,
    kIsStatic,
    kPreventRecursion,
    kParameterText,
    kProcessMissing,
    kVariableText,
    kErrorHandler,
    kErrorLabel,
    kErrorHandler2,
    kErrorLabel2,
    kRemarkPlacement,
    kTraceMode,
    kTraceEnter,
    kTraceExit,
    kTraceErrors,
    kTraceAsComment,
    kTraceInIfBlock,
    kUsePrivateVariable,
    kPrivateVariableName,
    kEnumValuesText,
    kEnumUseConstants,
    kEnumFirstValue,
    kEnumCaseSensitive,
    kRemark,
    kAddParamDescription,
    kDescription,
};

/// How many fields a procedure has.
inline constexpr std::size_t kFieldCount = 31;

/// What is known of one field.
struct FieldRow {
    Field field;
    std::string_view key;  ///< its key in a description: "procName"
    WizardPage page;       ///< the page that shows it
    /// The control that holds it where one control does (the option array's name for a
    /// choice); empty where it is shared (the scope) or one of several (the return type's
    /// name, ReturnTypeInputName).
    std::string_view control;
    std::string_view label;  ///< how the warning list names it; empty: no warning names it
    /// The field whose value makes its page check it ("errorLabel" is checked because
    /// "errorHandler" is GoTo); none when the page always checks it or never does.
    std::optional<Field> cause = std::nullopt;
    /// The option whose template the page fills it in from when it is empty on entry.
    std::string_view templateOption = {};
    /// Its value, for a field that the pages check as a name.
    std::string ProcedureDescription::*text = nullptr;
};

// clang-format off
/// Every field, in the order of Field.
inline constexpr std::array<FieldRow, kFieldCount> kFieldRows = {{
    {Field::kProcName, "procName", kPageName, "txtProcName", "Name", {}, {}, &ProcedureDescription::procName},
    {Field::kProcType, "procType", kPageName, "optProcType", {}},
    {Field::kReturnType, "returnType", kPageReturnType, "optReturnType", {}},
    {Field::kReturnTypeName, "returnTypeName", kPageReturnType, {}, "Return type",
     Field::kReturnType, {}, &ProcedureDescription::returnTypeName},
    {Field::kIsPublic, "isPublic", kPageScope, {}, {}},
    {Field::kIsFriend, "isFriend", kPageScope, {}, {}},
    {Field::kIsStatic, "isStatic", kPageScope, "chkStatic", {}},
    {Field::kPreventRecursion, "preventRecursion", kPageScope, "chkPreventRecorsive", {}},
    {Field::kParameterText, "parameterText", kPageParameters, "txtParameters", "Parameters",
     Field::kProcType, {}, &ProcedureDescription::parameterText},
    {Field::kProcessMissing, "processMissing", kPageParameters, "chkMissingValues", {}},
    {Field::kVariableText, "variableText", kPageLocals, "txtVariables", "Local variables"},
    {Field::kErrorHandler, "errorHandler", kPageErrorHandler, "optErrorHandler", {}},
    {Field::kErrorLabel, "errorLabel", kPageErrorHandler, "txtErrorHandlerLabel", {},
     Field::kErrorHandler, "ErrorLabelTemplate", &ProcedureDescription::errorLabel},
    {Field::kErrorHandler2, "errorHandler2", kPageErrorHandler2, "optErrorHandler2", {}},
    {Field::kErrorLabel2, "errorLabel2", kPageErrorHandler2, "txtErrorHandlerLabel2", {},
     Field::kErrorHandler2, "ErrorLabelTemplate", &ProcedureDescription::errorLabel2},
    {Field::kRemarkPlacement, "remarkPlacement", kPageRemark, "optRemark", {}},
    {Field::kTraceMode, "traceMode", kPageTrace, "optTrace", {}},
    {Field::kTraceEnter, "traceEnter", kPageTrace, "chkTraceEnter", {}},
    {Field::kTraceExit, "traceExit", kPageTrace, "chkTraceExit", {}},
    {Field::kTraceErrors, "traceErrors", kPageTrace, "chkTraceErrors", {}},
    {Field::kTraceAsComment, "traceAsComment", kPageTrace, "chkTraceRem", {}},
    {Field::kTraceInIfBlock, "traceInIfBlock", kPageTrace, "chkTraceDebug", {}},
    {Field::kUsePrivateVariable, "usePrivateVariable", kPagePrivateVariable, "optPrivateVar", {}},
    {Field::kPrivateVariableName, "privateVariableName", kPagePrivateVariable, "txtPrivateVar",
     "Private variable", Field::kUsePrivateVariable, "PrivatePropTemplate",
     &ProcedureDescription::privateVariableName},
    {Field::kEnumValuesText, "enumValuesText", kPageEnumValues, "txtEnumValues",
     "Enumerated values"},
    {Field::kEnumUseConstants, "enumUseConstants", kPageEnumValues, "chkEnumConst", {}},
    {Field::kEnumFirstValue, "enumFirstValue", kPageEnumValues, "txtFirstValue", {}},
    {Field::kEnumCaseSensitive, "enumCaseSensitive", kPageEnumValues, "chkCaseSensitive", {}},
    {Field::kRemark, "remark", kPageRemark, "txtRemark", {}},
    {Field::kAddParamDescription, "addParamDescription", kPageRemark, "chkParamDescription", {}},
    {Field::kDescription, "description", kPageRemark, "txtDescription", {}},
}};
// clang-format on

/// Whether every row stands at its field's place.
constexpr bool FieldRowsInOrder() {
    for (std::size_t i = 0; i < kFieldRows.size(); ++i) {
        if (static_cast<std::size_t>(kFieldRows[i].field) != i) return false;
    }
    return true;
}
static_assert(FieldRowsInOrder(), "kFieldRows must list the fields in the order of Field");

/// The row of `field`.
constexpr const FieldRow& RowOf(Field field) { return kFieldRows[static_cast<std::size_t>(field)]; }
/// The place of `field` in kFieldRows, for arrays kept per field.
constexpr std::size_t IndexOf(Field field) { return static_cast<std::size_t>(field); }

/// The inputs of page 2's return-type categories, by ReturnType: one of them holds
/// returnTypeName, the one of the category selected.
inline constexpr std::array<std::string_view, 4> kReturnTypeInputs = {
    "cboBasicType", "txtUDT", "cboVBObject", "cboClassObject"};

/// The control that holds `field` for a procedure of the return-type category `returnType`:
/// the row's control, or the category's input for returnTypeName; empty for none.
constexpr std::string_view ControlOf(Field field, ReturnType returnType) {
    if (field == Field::kReturnTypeName) {
        return kReturnTypeInputs[static_cast<std::size_t>(returnType)];
    }
    return RowOf(field).control;
}

}  // namespace stubsmith
