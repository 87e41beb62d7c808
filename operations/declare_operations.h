// The Declare statements that a description or the host's Declare dialog asks for, as they go
// into one module: Private where the module is no standard module (the language refuses a
// Public Declare in a class, form, user control or document module), refused where the module
// has the name already.
#pragma once

#include <string>
#include <vector>

#include "core/language_level.h"
#include "formats/module_declarations.h"
#include "generator/declare_statement.h"

namespace stubsmith {

/// The statements' text and what there is to say of them.
struct DeclarePlan {
    /// Every statement written, one after the other (CR LF line ends); empty when none is.
    std::string text;
    std::vector<std::string> warnings;  ///< each one line, in Windows-1252
    /// Statements left out because the module has their name already: they would keep it
    /// from compiling.
    int clashes = 0;
};

/// The Declare statements of `declares` for a module: `target` is what it declares (null when
/// the code goes to no module, as on the clipboard), `standardModule` whether it is a
/// standard module, where alone a Declare may be Public. Each is written at `level`
/// (DeclareText).
DeclarePlan PlanDeclares(std::vector<DeclareRequest> declares, const ModuleDeclarations* target,
                         bool standardModule, LanguageLevel level);

}  // namespace stubsmith
