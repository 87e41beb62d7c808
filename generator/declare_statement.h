// An external declaration (Declare Sub or Function of a library) written for a language
// level: at level 7 as the pair that compiles in VBA7, 32- and 64-bit alike, and in the
// earlier languages; at levels 4 and 6 as the plain statement.
#pragma once

#include <string>
#include <vector>

#include "core/language_level.h"
#include "core/signature.h"

namespace stubsmith {

/// What the user says of one Declare statement. A type "LongPtr" (of a parameter or of the
/// result) marks a pointer-sized value: LongPtr in VBA7, Long everywhere else.
struct DeclareRequest {
    bool isPublic = false;
    bool isFunction = true;
    std::string name;
    std::string library;  ///< "user32"
    std::string alias;    ///< "" for none
    std::vector<SignatureParameter> parameters;
    std::string returnType;  ///< of a Function; "" for none
};

/// The statement or statements, each line ended by CR LF:
/// `#If VBA7 Then` / `Declare PtrSafe ...` / `#Else` / `Declare ...` / `#End If` at level 7,
/// one `Declare ...` line at levels 4 and 6.
std::string DeclareText(const DeclareRequest& request, LanguageLevel level);

}  // namespace stubsmith
