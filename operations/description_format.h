// The description format as one set of tables: every field of a description, of a procedure
// and of the options, with its kind, its range or its named values, its default and its
// meaning. The reader reads by them, and `help description` and the JSON Schema are written
// from them, so the three cannot drift apart.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "generator/procedure_model.h"
#include "wizard/procedure_fields.h"

namespace stubsmith {

/// What a field holds.
enum class FieldKind {
    kText,           ///< a string
    kNumber,         ///< an integer in a range, or one of the range's names
    kTruth,          ///< true, false, or a check box's state 0, 1 or 2
    kTextOrInteger,  ///< a string, or a 32-bit integer
};

/// A number field holds one of the model's kinds; the setter converts the checked number.
using NumberSetter = void (*)(ProcedureDescription&, int);

/// One field of a procedure as a description writes it.
struct ProcedureField {
    Field field;
    FieldKind kind;
    int minValue;  ///< kNumber: the range
    int maxValue;
    std::variant<std::string ProcedureDescription::*, bool ProcedureDescription::*, NumberSetter>
        member;
    /// kNumber: the names of the numbers from minValue on, as a description may write them.
    std::span<const std::string_view> names = {};
    std::string_view defaultText = {};  ///< what the field is when it is left out
    std::string_view meaning = {};
    std::string_view name = RowOf(field).key;  ///< the field's key, from its row
};

/// How many fields a procedure has.
inline constexpr std::size_t kProcedureFieldCount = kFieldCount;

/// Every field of a procedure, in the order of Field.
std::span<const ProcedureField, kProcedureFieldCount> ProcedureFields();
/// The field called `name` (case-sensitive); null for none.
const ProcedureField* FindProcedureField(std::string_view name);
/// The place of a field in ProcedureFields().
constexpr std::size_t IndexOf(const ProcedureField& field) { return IndexOf(field.field); }

/// The number that a named value stands for: "Function" for procType is 1.
std::optional<int> NamedValue(const ProcedureField& field, std::string_view name);

/// What a number field with names accepts, as messages say it: `an integer from 0 to 2 or
/// one of "None", "ResumeNext", "GoTo"`.
std::string AcceptedText(const ProcedureField& field);

/// The fields of the top level, in order.
struct TopLevelField {
    std::string_view name;
    std::string_view type;
    std::string_view defaultText;
    std::string_view meaning;
};
std::span<const TopLevelField> TopLevelFields();

/// One field of a declare item (each item of "declares"): an external procedure of a
/// library, written as a Declare statement.
struct DeclareField {
    std::string_view name;
    FieldKind kind;
    /// kNumber: the names of the numbers from 0 on, as a description writes them.
    std::span<const std::string_view> names;
    std::string_view defaultText;  ///< "(required)" for a field that must be given
    std::string_view meaning;
};

/// Every field of a declare item, in the order the help lists them.
std::span<const DeclareField> DeclareFields();

/// The keys of "options" that are not in the options file's table.
inline constexpr std::string_view kRemarkLinesKey = "RemarkLines";
inline constexpr std::string_view kAuthorNameKey = "AuthorName";

/// What an option means, for the help and the schema; empty for an unknown name.
std::string_view OptionMeaning(std::string_view name);

/// The text of `stubsmith-cli help description`.
std::string DescriptionHelp();

/// The JSON Schema (draft 2020-12) of a description: what editors complete and check
/// descriptions with. It accepts every description that the reader accepts, and what it
/// refuses the reader refuses.
std::string DescriptionSchema();

}  // namespace stubsmith
