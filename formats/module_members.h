// The members that a module's text declares at module level: its procedures, its external
// declarations, its variables and constants, its Enum and Type blocks and its events, each
// with the line it stands on. Read leniently: a line that declares nothing known is passed
// over, whatever it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stubsmith {

/// What a module-level name is.
enum class MemberKind {
    kSub,
    kFunction,
    kPropertyGet,
    kPropertyLet,
    kPropertySet,
    kDeclare,   ///< a Declare Sub or Function of a library
    kVariable,  ///< Dim, Private, Public or Global at module level
    kConstant,
    kEnum,
    kType,
    kEvent,
};

/// One name the module declares.
struct ModuleMember {
    std::string name;  ///< without a type-declaration character
    MemberKind kind = MemberKind::kSub;
    int line = 0;  ///< of the module's text, from 1 (the first of a continued statement)

    bool operator==(const ModuleMember&) const = default;
};

/// The members of a module's text (Windows-1252, lines ended by CR LF, LF or CR), in order.
/// The header of a form or class (VERSION, BEGIN ... END, Object=, Attribute lines) and the
/// insides of procedures, Enum and Type blocks declare nothing here.
std::vector<ModuleMember> ModuleMembers(std::string_view moduleText);

/// Whether a member of this kind is a procedure: a Sub, a Function or a Property procedure.
constexpr bool IsProcedure(MemberKind kind) {
    return kind == MemberKind::kSub || kind == MemberKind::kFunction ||
           kind == MemberKind::kPropertyGet || kind == MemberKind::kPropertyLet ||
           kind == MemberKind::kPropertySet;
}

}  // namespace stubsmith
