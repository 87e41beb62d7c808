// Fuzz target: generation from random descriptions and options must end, never crash and
// keep its output well formed (every line ends with CRLF).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "generator/procedure_model.h"
#include "wizard/finish.h"
#include "wizard/pages.h"
#include "wizard/warnings.h"

namespace {

using stubsmith::ProcedureDescription;
using stubsmith::WizardOptions;

// Texts drawn from a small alphabet rich in what the generator looks for.
std::string Text(FuzzedDataProvider& data, std::size_t maxLength) {
    static constexpr std::string_view kPieces[] = {
        "\r\n",    " ",           "  ",         "As ",    " as ",    "Optional ", "ByVal ",
        "byref ",  "ParamArray ", "()",         "%",      "&",       "$",         "#",
        "!",       "@",           "%P",         "%N",     "%L",      "%R",        "%V",
        "%A",      "%D",          "%T",         "\"",     "Integer", "object",    "Form",
        "control", "String",      "Collection", "x",      "y1",      "_",         "\t",
        "Static ", "dim ",        "\xE9",       ".",      "\r",      "\n",        "=",
        "^",       "LongLong",    "LongPtr",    "Variant"};
    std::string out;
    while (out.size() < maxLength && data.remaining_bytes() > 0) {
        if (data.ConsumeBool()) {
            out += kPieces[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)];
        } else {
            out += static_cast<char>(data.ConsumeIntegral<std::uint8_t>());
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    WizardOptions o = stubsmith::BuiltInOptions();
    static constexpr std::int16_t kLevels[] = {4, 6, 7, 5};
    o.LanguageLevel = kLevels[data.ConsumeIntegralInRange<std::size_t>(0, 3)];
    o.IndentTabs = data.ConsumeIntegralInRange<std::int16_t>(-2, 4);
    o.RemarkMaxLength = data.ConsumeIntegralInRange<std::int16_t>(-3, 80);
    o.TraceRoutine = Text(data, 8);
    o.EnumConstTemplate = Text(data, 8);
    o.ErrorHandlerStatement = Text(data, 8);
    for (int n = 1; n <= 20; n += data.ConsumeIntegralInRange(1, 7))
        o.RemarkLine(n) = Text(data, 24);

    ProcedureDescription d = stubsmith::DescriptionAfterLoad(o);
    d.procName = Text(data, 12);
    d.procType = static_cast<stubsmith::ProcType>(data.ConsumeIntegralInRange(0, 4));
    d.returnType = static_cast<stubsmith::ReturnType>(data.ConsumeIntegralInRange(0, 3));
    d.returnTypeName = Text(data, 10);
    d.isPublic = data.ConsumeBool();
    d.isFriend = data.ConsumeBool();
    d.isStatic = data.ConsumeBool();
    d.preventRecursion = data.ConsumeBool();
    d.processMissing = data.ConsumeBool();
    d.errorHandler = static_cast<stubsmith::ErrorHandling>(data.ConsumeIntegralInRange(0, 2));
    d.errorHandler2 = static_cast<stubsmith::ErrorHandling>(data.ConsumeIntegralInRange(0, 2));
    d.errorLabel = Text(data, 8);
    d.remarkPlacement = stubsmith::RemarkPlacementFromOption(data.ConsumeIntegralInRange(-1, 3));
    d.traceMode = static_cast<stubsmith::TraceMode>(data.ConsumeIntegralInRange(0, 2));
    d.traceEnter = data.ConsumeBool();
    d.traceExit = data.ConsumeBool();
    d.traceErrors = data.ConsumeBool();
    d.traceAsComment = data.ConsumeBool();
    d.traceInIfBlock = data.ConsumeBool();
    d.usePrivateVariable = data.ConsumeBool();
    d.privateVariableName = Text(data, 8);
    d.enumUseConstants = data.ConsumeBool();
    d.enumCaseSensitive = data.ConsumeBool();
    d.addParamDescription = data.ConsumeBool();
    d.enumFirstValue = Text(data, 8);
    d.parameterText = Text(data, 200);
    d.variableText = Text(data, 120);
    d.enumValuesText = Text(data, 120);
    d.remark = Text(data, 200);

    stubsmith::SourceAccumulator acc;
    stubsmith::ProcedureOutline outline;
    acc.Append(stubsmith::MakeProcedureTexts(
        d, o, [] { return stubsmith::LocalTime{}; }, &outline));
    const stubsmith::WarnedProcedure warned[] = {{d, outline}};
    (void)stubsmith::Warnings(warned, stubsmith::LanguageLevelOfOption(o.LanguageLevel),
                              std::string_view(d.remark));
    const std::string text =
        acc.DeliveryText(stubsmith::FinishModeFromBits(data.ConsumeIntegralInRange(0, 7)),
                         stubsmith::Destination::kClipboard);
    // Generated text is made of whole lines: it ends with a line break.
    if (!text.empty() && !text.ends_with("\r\n")) std::abort();
    return 0;
}
