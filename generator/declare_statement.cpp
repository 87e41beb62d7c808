// Declare statements for each language level.
#include "generator/declare_statement.h"

#include "core/text.h"

namespace stubsmith {

namespace {

// The type as written in the branch: LongPtr stays only where the language has it.
std::string TypeIn(const std::string& type, bool vba7) {
    // Only the exact name is replaced, in any letter case; other types pass through untouched.
    if (!vba7 && EqualsIgnoringCase(type, "LongPtr")) return "Long";
    return type;
}

std::string Statement(const DeclareRequest& request, bool vba7) {
    std::string line = request.isPublic ? "Public Declare " : "Private Declare ";
    if (vba7) line += "PtrSafe ";
    line += request.isFunction ? "Function " : "Sub ";
    // VB writes a quote inside a string literal as two quotes, so each one in the library name is
    // doubled.
    line += request.name + " Lib \"" + ReplaceString(request.library, "\"", "\"\"") + "\"";
    if (!request.alias.empty()) {
        line += " Alias \"" + ReplaceString(request.alias, "\"", "\"\"") + "\"";
    }
    // Copied because the request is const and DeclareText may need the original LongPtr again for
    // its other branch.
    std::vector<SignatureParameter> parameters = request.parameters;
    for (SignatureParameter& p : parameters) p.type = TypeIn(p.type, vba7);
    line += " (" + ParameterListText(parameters) + ")";
    // A Sub drops a returnType that is set; a Function without one gets no As clause.
    if (request.isFunction && !request.returnType.empty()) {
        line += " As " + TypeIn(request.returnType, vba7);
    }
    return line + std::string(kCrLf);
}

}  // namespace

std::string DeclareText(const DeclareRequest& request, LanguageLevel level) {
    if (!LevelHas(level, LanguageLevel::kVba7)) return Statement(request, false);
    // Hosts before VBA7 skip the first branch, so they never parse PtrSafe.
    return "#If VBA7 Then\r\n" + Statement(request, true) + "#Else\r\n" +
           Statement(request, false) + "#End If\r\n";
}

}  // namespace stubsmith
