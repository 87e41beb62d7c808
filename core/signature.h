// The signature of a Visual Basic procedure, event or external declaration as a module
// declares it: what the module reader finds and the stub generator writes back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stubsmith {

/// How an argument is passed, as the declaration says it.
enum class Passing { kUnsaid, kByVal, kByRef };

/// One parameter as declared: `Optional ByVal count As Long = 5`, `ParamArray args()`.
struct SignatureParameter {
    Passing passing = Passing::kUnsaid;
    bool optional = false;
    bool paramArray = false;
    std::string name;    ///< without a type character and without "()"
    char suffix = 0;     ///< the type character typed after the name, 0 for none
    bool array = false;  ///< the name had "()"
    std::string type;    ///< after "As", as written ("Long", "MSForms.ReturnBoolean"); may be empty
    bool hasDefault = false;
    std::string defaultValue;  ///< after "=", as written

    /// The parameter as the language's editor writes it.
    std::string Text() const;

    bool operator==(const SignatureParameter&) const = default;
};

/// The parameter list, as written between the parentheses ("a As Long, Optional b = 2").
std::string ParameterListText(const std::vector<SignatureParameter>& parameters);

/// Reads a parameter list (the text between the parentheses, continuation lines joined).
/// Reads leniently: what it cannot read stays in the parameter's name.
std::vector<SignatureParameter> ReadParameterList(std::string_view list);

/// The type a parameter stands for: its As clause, else the type of its suffix, else
/// "Variant"; "()" after it for an array. For comparing two signatures, where `x$` and
/// `x As String` are one parameter.
std::string EffectiveType(const SignatureParameter& parameter);

/// The type word of a type character: '%' Integer, '&' Long, '$' String ...; empty for none.
std::string_view TypeOfTypeCharacter(char suffix);

}  // namespace stubsmith
