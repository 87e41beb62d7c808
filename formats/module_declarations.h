// What a module declares at its top level, with the signatures as written: the procedures,
// variables, events, external declarations and Type blocks of its code, the Implements
// lines, and for a form or control the controls of its header; each declaration with the
// conditional-compilation branches (#If ... #Else) it stands in. Read as the language
// defines its text: line continuations, colons, comments, Attribute lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/signature.h"
#include "formats/module_members.h"

namespace stubsmith {

/// What kind of module a text is, by its header.
enum class ModuleKind {
    kStandard,  ///< no header: a .bas
    kClass,     ///< VERSION 1.0 CLASS (Office document modules too: see ModuleDeclarations::base)
    kForm,      ///< Begin VB.Form
    kMdiForm,   ///< Begin VB.MDIForm
    kUserForm,  ///< Begin {C62A69F0-16DC-11CE-9E98-00AA00574A4F}: a VBA UserForm
    kUserControl,    ///< Begin VB.UserControl
    kPropertyPage,   ///< Begin VB.PropertyPage
    kUserDocument,   ///< Begin VB.UserDocument
    kOtherDesigner,  ///< any other Begin block at the top
};

/// The scope keyword of a declaration.
enum class DeclaredScope { kUnsaid, kPublic, kPrivate, kFriend, kGlobal, kDim };

/// One arm of a conditional-compilation block that a declaration stands in.
struct Branch {
    int block = 0;  ///< index into ModuleDeclarations::blocks
    int arm = 0;    ///< 0 the #If arm, then each #ElseIf and the #Else in order

    bool operator==(const Branch&) const = default;
};

/// A `#If ... #End If` block at module level, or one that stands around declaration lines.
struct ConditionalBlock {
    std::vector<std::string> armLines;  ///< "#If VBA7 Then", "#Else" ..., as written, trimmed
    std::string endLine = "#End If";
    int line = 0;
    bool hasElse = false;
};

/// One declaration line of a procedure (a procedure may have one in each arm of a block).
struct ProcedureDeclaration {
    DeclaredScope scope = DeclaredScope::kUnsaid;
    bool isStatic = false;
    std::vector<SignatureParameter> parameters;
    std::string returnType;  ///< after the closing parenthesis's "As", "" for none
    bool returnsArray = false;
    std::string text;  ///< the declaration, continuation lines joined, comment cut off
    int line = 0;
    std::vector<Branch> branches;  ///< outermost first
};

/// A Sub, Function or Property procedure.
struct DeclaredProcedure {
    MemberKind kind = MemberKind::kSub;
    std::string name;
    /// The declaration lines; more than one when it is declared in the arms of a block around
    /// one body (`#If VBA7 Then` / `Function F(ByVal h As LongPtr)` / `#Else` / ...).
    std::vector<ProcedureDeclaration> declarations;
    int endLine = 0;  ///< of its End line; 0 when it has none
    /// The branches the whole procedure stands in, outermost first.
    std::vector<Branch> branches;

    const ProcedureDeclaration& First() const { return declarations.front(); }
    DeclaredScope Scope() const { return First().scope; }
};

/// A module-level variable.
struct DeclaredVariable {
    DeclaredScope scope = DeclaredScope::kUnsaid;
    std::string name;
    char suffix = 0;
    std::string dimensions;  ///< "()" or "(1 To 5)"; "" for none
    std::string type;        ///< after As (without New); "" for none
    bool isNew = false;
    bool withEvents = false;
    int line = 0;
    /// How many variables the statement declares with this one.
    int statementCount = 1;
    std::vector<Branch> branches;
};

/// An Event declaration.
struct DeclaredEvent {
    DeclaredScope scope = DeclaredScope::kUnsaid;
    std::string name;
    std::vector<SignatureParameter> parameters;
    int line = 0;
    std::vector<Branch> branches;
};

/// A Declare statement.
struct DeclaredExternal {
    DeclaredScope scope = DeclaredScope::kUnsaid;
    bool ptrSafe = false;
    bool isFunction = false;
    std::string name;
    std::string library;
    std::string alias;
    std::vector<SignatureParameter> parameters;
    std::string returnType;
    int line = 0;
    std::vector<Branch> branches;
};

/// A Type block and its members.
struct DeclaredType {
    DeclaredScope scope = DeclaredScope::kUnsaid;
    std::string name;
    std::vector<DeclaredVariable> members;
    int line = 0;
};

/// A control in a form's header: `Begin VB.CommandButton cmdOK` with its `Index` property.
struct FormControl {
    std::string type;  ///< "VB.CommandButton", "MSComctlLib.ListView", "{GUID}"...
    std::string name;
    std::optional<int> index;
    int line = 0;
};

/// An Implements line.
struct ImplementsLine {
    std::string name;  ///< "IShape", "OLEGuids.IOleInPlaceActiveObjectVB"
    int line = 0;
};

/// Everything a module declares.
struct ModuleDeclarations {
    ModuleKind kind = ModuleKind::kStandard;
    std::string name;      ///< its VB_Name
    std::string base;      ///< its VB_Base attribute, "" for none
    std::string formType;  ///< the type of the top Begin block ("VB.Form"), "" for none
    std::vector<FormControl> controls;
    std::vector<ImplementsLine> implementsLines;
    std::vector<DeclaredProcedure> procedures;
    std::vector<DeclaredVariable> variables;
    std::vector<DeclaredEvent> events;
    std::vector<DeclaredExternal> externals;
    std::vector<DeclaredType> types;
    std::vector<std::string> enums;  ///< the names of its Enum blocks
    std::vector<ConditionalBlock> blocks;
    /// Faults of the text that reading had to pass over (a procedure without its End, an
    /// #If never closed), each with its line: a reader that meets one says so.
    std::vector<std::string> problems;

    /// The procedure of this name and kind (ignoring case), or null.
    const DeclaredProcedure* FindProcedure(std::string_view name, MemberKind kind) const;
};

/// How much of a module ReadModuleDeclarations keeps.
struct DeclarationsReading {
    /// Whether every procedure keeps its parameters and text. Without, only a procedure whose
    /// name has an underscore (an interface's member, an event's handler: what the stubs
    /// compare signatures with) does; the others keep their kind, name, scope, return type,
    /// lines and branches. A large module's signatures cost more than its text.
    bool allSignatures = true;
    /// Whether a standard module (no class or designer header) keeps its procedures'
    /// parameters and text at all (even those with an underscore): a reader that wants a
    /// .bas for its Types and Enums alone spares reading them.
    bool standardModuleSignatures = true;
};

/// Reads a module's text (Windows-1252; lines ended by CR LF, LF or CR).
ModuleDeclarations ReadModuleDeclarations(std::string_view moduleText,
                                          const DeclarationsReading& reading = {});

/// Whether a module of this kind has a header of controls: a form or a designer.
constexpr bool HasControls(ModuleKind kind) {
    return kind != ModuleKind::kStandard && kind != ModuleKind::kClass;
}

/// Whether a member is Public from outside the module: Public, Global, or no scope keyword
/// (a procedure or variable without one is Public in a class).
constexpr bool IsPublicScope(DeclaredScope scope) {
    return scope == DeclaredScope::kPublic || scope == DeclaredScope::kGlobal ||
           scope == DeclaredScope::kUnsaid;
}

}  // namespace stubsmith
