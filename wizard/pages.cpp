// Page rules.
#include "wizard/pages.h"

#include "core/messages.h"
#include "core/text.h"

namespace stubsmith {

ProcedureDescription DescriptionAfterLoad(const WizardOptions& options) {
    ProcedureDescription d;
    d.returnTypeName = InitialReturnTypeName(d.returnType);
    d.remarkPlacement = RemarkPlacementFromOption(options.RemarkBanner);
    d.addParamDescription = options.AddParamDescription != 0;
    d.traceEnter = options.TraceEnter != 0;
    d.traceExit = options.TraceExit != 0;
    d.traceErrors = options.TraceErrors != 0;
    d.traceAsComment = options.TraceRem != 0;
    d.traceInIfBlock = options.TraceIfBlock != 0;
    d.enumUseConstants = options.AddEnumConst != 0;
    d.enumFirstValue = std::to_string(options.EnumFirstValue);
    return d;
}

std::string InitialReturnTypeName(ReturnType returnType) {
    switch (returnType) {
        case ReturnType::kBasic:
            return "Integer";
        case ReturnType::kVBObject:
            return "Object";
        default:
            return {};
    }
}

std::string ErrorLabelFromTemplate(const WizardOptions& options, const TemplateContext& context,
                                   std::string_view procName) {
    return UseTemplate(options.ErrorLabelTemplate, context, procName);
}

std::string ErrorLabel2FromTemplate(const WizardOptions& options, const TemplateContext& context,
                                    std::string_view procName, ProcType procType,
                                    ReturnType returnType) {
    std::string name(procName);
    if (procType != ProcType::kWriteOnlyProperty) {
        name += (returnType == ReturnType::kBasic || returnType == ReturnType::kUserType) ? "Let"
                                                                                          : "Set";
    }
    return UseTemplate(options.ErrorLabelTemplate, context, name);
}

std::string PrivateVariableFromTemplate(const WizardOptions& options,
                                        const TemplateContext& context, std::string_view procName) {
    return UseTemplate(options.PrivatePropTemplate, context, procName);
}

bool MissingValuesSwitchEnabled(std::string_view parameterText) {
    const std::string text = "\n" + LowerCase1252(parameterText);
    return text.find("\noptional ") != std::string::npos ||
           text.find("\nparamarray ") != std::string::npos;
}

bool PropertyRefusesParameters(ProcType procType, std::string_view parameterText) {
    return IsProperty(procType) && (MissingValuesSwitchEnabled(parameterText) ||
                                    DeclaresOptionalOrParamArray(parameterText));
}

namespace {

// The identifier check in Report mode, on a copy: the box keeps what the user typed.
std::optional<PageFault> CheckName(int page, PageField field, const std::string& text,
                                   SuffixMode suffixMode) {
    std::string name = text;
    CollectingSink messages;
    if (CheckIdentifier(name, suffixMode, ReportMode::kReport, &messages)) return std::nullopt;
    PageFault fault;
    fault.page = page;
    fault.field = field;
    fault.kind = name.empty() ? PageFault::Kind::kEmptyName : PageFault::Kind::kInvalidName;
    fault.name = name;
    fault.message = messages.notices.empty() ? std::string() : messages.notices.front().text;
    return fault;
}

}  // namespace

std::optional<PageFault> CheckPage(int page, const ProcedureDescription& d) {
    switch (page) {
        case kPageName:
            return CheckName(page, PageField::kProcName, d.procName, SuffixMode::kNone);
        case kPageReturnType:
            if (d.returnType == ReturnType::kUserType || d.returnType == ReturnType::kClass) {
                return CheckName(page, PageField::kReturnTypeName, d.returnTypeName,
                                 SuffixMode::kNone);
            }
            return std::nullopt;
        case kPageParameters:
            if (PropertyRefusesParameters(d.procType, d.parameterText)) {
                return PageFault{page, PageField::kParameterText,
                                 PageFault::Kind::kPropertyParameters, "",
                                 std::string(kMsgPropertyOptionalParameters)};
            }
            return std::nullopt;
        case kPageErrorHandler:
            if (d.errorHandler == ErrorHandling::kGoTo) {
                return CheckName(page, PageField::kErrorLabel, d.errorLabel, SuffixMode::kNone);
            }
            return std::nullopt;
        case kPageErrorHandler2:
            if (d.errorHandler2 == ErrorHandling::kGoTo) {
                return CheckName(page, PageField::kErrorLabel2, d.errorLabel2, SuffixMode::kNone);
            }
            return std::nullopt;
        case kPagePrivateVariable:
            if (d.usePrivateVariable) {
                return CheckName(page, PageField::kPrivateVariableName, d.privateVariableName,
                                 SuffixMode::kTypeSuffix);
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<PageFault> CheckDescription(const ProcedureDescription& d) {
    for (int page = kPageName; page <= kLastPage; ++page) {
        if (std::optional<PageFault> fault = CheckPage(page, d)) return fault;
    }
    return std::nullopt;
}

}  // namespace stubsmith
