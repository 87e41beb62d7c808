// The version of Visual Basic that a project file or a module alone shows it is written for.
#pragma once

#include <optional>
#include <string_view>

#include "core/language_level.h"

namespace stubsmith {

/// The level that a project file's text shows: 6 for a project in the format that VB5 and VB6
/// write, told by a key of the native-code compiler that came with VB5 (CompilationType=,
/// OptimizationType=, NoAliasing=, BoundsCheck=, OverflowCheck=, FlPointCheck=, FDIVCheck=,
/// UnroundedFP=, CodeViewDebugInfo=, FavorPentiumPro(tm)=) or by a Type=Control or
/// UserControl= line, before the first [section]. None otherwise (a VB4 project).
std::optional<LanguageLevel> ProjectLanguageLevel(std::string_view projectText);

/// The level that a module's text shows when it stands alone: 7 when it uses PtrSafe, LongPtr
/// or LongLong (as words of code, not in strings or remarks) outside every #If block whose
/// condition names VBA7, Win64 or a #Const made of them, and declares no Enum or Type of
/// that name; 6 when every such use stands inside such a block or names a type of the
/// module's own (`Private Enum LongPtr`: code meant for VB6 and VBA6 too); none otherwise,
/// when the module says nothing either way.
std::optional<LanguageLevel> ModuleLanguageLevel(std::string_view moduleText);

}  // namespace stubsmith
