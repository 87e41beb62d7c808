// What a generated procedure declares, as the generator reads it from the description: its
// parameters, its local variables, the constants of its enumerated values, and the names
// that the generator makes up itself. The steps that write the text record it, so it always
// says what the text holds.
#pragma once

#include <string>
#include <vector>

namespace stubsmith {

/// A name as the user typed it, and as the code declares it (repaired: a blank became "_",
/// anything else that no identifier may hold was left out).
struct OutlinedName {
    std::string typed;
    std::string written;

    bool operator==(const OutlinedName&) const = default;
};

/// A local variable's line: its name, and what followed the name as typed (" As Long").
struct OutlinedLocal {
    OutlinedName name;
    std::string typeText;

    bool operator==(const OutlinedLocal&) const = default;
};

/// How a parameter is passed to the procedure.
enum class ParameterForm { kRequired, kOptional, kParamArray };

/// One parameter of the declaration, in order.
struct OutlinedParameter {
    OutlinedName name;  ///< the written name without the "()" of an array
    ParameterForm form = ParameterForm::kRequired;
    std::string typeText;       ///< what followed the name as typed, " As Long = 5"; empty for none
    std::string written;        ///< the parameter as the declaration writes it
    bool array = false;         ///< the name ends in "()"
    bool emptyDefault = false;  ///< an Optional parameter with nothing after its "="

    bool operator==(const OutlinedParameter&) const = default;
};

/// The constant of one enumerated value.
struct OutlinedConstant {
    std::string value;  ///< the value's line, as typed
    OutlinedName name;  ///< typed: the template expanded; written: repaired

    bool operator==(const OutlinedConstant&) const = default;
};

/// Everything the procedure declares.
struct ProcedureOutline {
    std::vector<OutlinedParameter> parameters;
    std::vector<OutlinedLocal> locals;  ///< the local-variable lines
    std::vector<OutlinedConstant> constants;
    /// Local variables that the generator declares itself: the recursion guard's flag, the
    /// index of a ParamArray's loop.
    std::vector<std::string> madeUpLocals;
    /// The private member variable that backs a property; empty when there is none.
    std::string privateVariable;
    /// Whether it is declared As New Collection (a read-only property keyed by a text).
    bool privateVariableCollection = false;
    /// The lines of the parameters and of the local variables (as typed, after the
    /// keyword) that declared several names at their top-level commas, each of which the code
    /// declares on its own ("x, y As Long": x, then y As Long).
    std::vector<std::string> splitParameterLines;
    std::vector<std::string> splitVariableLines;
    /// Labels that one procedure of the code writes twice (an error label that the template
    /// makes equal to the exit label), in lower case.
    std::vector<std::string> labelsWrittenTwice;

    bool operator==(const ProcedureOutline&) const = default;
};

}  // namespace stubsmith
