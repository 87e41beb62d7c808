// Stubs whose declarations the project dictates, written through the procedure generator.
#include "generator/stub_procedures.h"

#include "core/text.h"
#include "generator/generation.h"

namespace stubsmith {

namespace {

std::string_view KindWords(StubKind kind) {
    switch (kind) {
        case StubKind::kSub:
            return "Sub ";
        case StubKind::kFunction:
            return "Function ";
        case StubKind::kPropertyGet:
            return "Property Get ";
        case StubKind::kPropertyLet:
            return "Property Let ";
        case StubKind::kPropertySet:
            return "Property Set ";
    }
    return "Sub ";
}

std::string DeclarationLine(const StubRequest& request, const StubArm& arm) {
    std::string line = request.isPublic ? "Public " : "Private ";
    line += KindWords(request.kind);
    line += request.name;
    line += "(" + ParameterListText(arm.parameters) + ")";
    if (!arm.returnType.empty() &&
        (request.kind == StubKind::kFunction || request.kind == StubKind::kPropertyGet)) {
        line += " As " + arm.returnType;
        if (arm.returnsArray) line += "()";
    }
    return line;
}

bool WritesValue(StubKind kind) {
    return kind == StubKind::kPropertyLet || kind == StubKind::kPropertySet;
}

}  // namespace

bool IsBasicTypeName(std::string_view type) {
    static constexpr std::string_view kBasic[] = {
        "integer", "long",   "single",  "double",   "currency", "date",   "byte",
        "boolean", "string", "variant", "longlong", "longptr",  "decimal"};
    const std::string lower = LowerCase1252(type);
    // "String * 20" is a String.
    const std::string word = lower.substr(0, lower.find_first_of(" *"));
    for (std::string_view basic : kBasic) {
        if (word == basic) return true;
    }
    return false;
}

std::string StubDeclarationText(const StubRequest& request) {
    if (request.arms.size() == 1 && request.arms.front().condition.empty()) {
        return DeclarationLine(request, request.arms.front());
    }
    std::string text;
    for (const StubArm& arm : request.arms) {
        text +=
            arm.condition + std::string(kCrLf) + DeclarationLine(request, arm) + std::string(kCrLf);
    }
    return text + request.endCondition;
}

ProcedureTexts MakeStubTexts(const StubRequest& request, const ProcedureDescription& skeleton,
                             const WizardOptions& options, StubBody body,
                             const ClockFunction& clock) {
    ProcedureDescription d = skeleton;
    d.procName = request.name;
    d.isPublic = request.isPublic;
    d.isFriend = false;
    d.isStatic = false;
    d.enumValuesText.clear();
    d.usePrivateVariable = !request.field.empty();
    d.privateVariableName = request.field;
    const StubArm& arm = request.arms.at(0);
    std::vector<SignatureParameter> parameters = arm.parameters;
    std::string valueName;
    std::string valueType = arm.returnType;
    if (WritesValue(request.kind) && !parameters.empty()) {
        valueName = parameters.back().name;
        valueType = EffectiveType(parameters.back());
        parameters.pop_back();
    }
    switch (request.kind) {
        case StubKind::kSub:
            d.procType = ProcType::kSub;
            break;
        case StubKind::kFunction:
            d.procType = ProcType::kFunction;
            break;
        case StubKind::kPropertyGet:
            d.procType = ProcType::kReadOnlyProperty;
            break;
        default:
            d.procType = ProcType::kWriteOnlyProperty;
            break;
    }
    d.returnType = request.objectValue || request.kind == StubKind::kPropertySet
                       ? ReturnType::kClass
                       : ReturnType::kBasic;
    d.returnTypeName = valueType.empty() ? "Variant" : valueType;
    // The body is derived from the parameters as the generator reads typed lines: what the
    // declaration gives a value of its own when left out (a typed Optional, one with a
    // default) is an ordinary parameter to the body; an Optional Variant without a default
    // is tested with IsMissing; a ParamArray gets its loop. The declaration itself is the
    // project's, written as it stands.
    std::string lines;
    for (const SignatureParameter& p : parameters) {
        SignatureParameter shown = p;
        shown.passing = Passing::kUnsaid;
        const bool missable = p.optional && !p.hasDefault && EffectiveType(p) == "Variant";
        shown.optional = missable;
        shown.hasDefault = false;
        if (!lines.empty()) lines += kCrLf;
        lines += shown.Text();
    }
    d.parameterText = lines;
    // The error handler's label is the stub's own, from the template, as the pages fill it in
    // for a name; a Let or Set procedure alone has the settings of the first procedure.
    const bool writes = d.procType == ProcType::kWriteOnlyProperty;
    const TemplateContext context{request.name, options.AuthorName, clock};
    const std::string labelName =
        writes ? request.name + (request.kind == StubKind::kPropertySet ? "Set" : "Let")
               : request.name;
    const std::string label = UseTemplate(options.ErrorLabelTemplate, context, labelName);
    d.errorLabel = label;
    d.errorLabel2 = label;
    if (writes) d.errorHandler2 = skeleton.errorHandler;
    const std::string declaration = StubDeclarationText(request);
    return detail::MakeAdjustedTexts(d, options, clock, nullptr, [&](detail::Generation& g) {
        g.declarationOverride = declaration;
        if (!valueName.empty()) g.valueName = valueName;
        g.variableDeclared = true;
        g.variantVariable = request.variantField;
        g.notImplementedBody = body == StubBody::kNotImplemented;
    });
}

}  // namespace stubsmith
