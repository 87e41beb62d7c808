// Property procedures: the private member variable, its assignments, and enumerated values.
#include <cmath>
#include <limits>

#include "core/numbers.h"
#include "generator/generation_steps.h"

namespace stubsmith::detail {

namespace {

constexpr std::int64_t kIntegerMin = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kIntegerMax = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t kLongMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kLongMax = std::numeric_limits<std::int32_t>::max();

/// The number before the first enumerated value: the first value minus one, read as Val
/// reads it and rounded half to even. Kept within the Long range so that counting on from it
/// stays exact.
std::int64_t NumberBeforeFirstValue(const std::string& firstValue) {
    const double value = RoundHalfEven(LeadingNumber(firstValue, NumberBlanks::kAnywhere) - 1);
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(kLongMin)) return kLongMin;
    if (value >= static_cast<double>(kLongMax)) return kLongMax;
    return static_cast<std::int64_t>(value);
}

/// The number of enumerated values: the lines of the collapsed value text.
std::int64_t CountValues(std::string_view text) {
    if (text.empty()) return 0;
    std::int64_t lines = 1;
    for (std::size_t pos = text.find(kCrLf); pos != std::string_view::npos;
         pos = text.find(kCrLf, pos + 2)) {
        ++lines;
    }
    // A line break at the very end opens no further line.
    if (text.ends_with(kCrLf)) --lines;
    return lines;
}

bool EnumeratesValues(const Generation& g) {
    return g.d.usePrivateVariable && !g.d.enumValuesText.empty();
}

/// Whether the numbers of the enumerated values all fit an Integer variable.
bool NumbersFitInteger(const Generation& g) {
    const std::string values = CollapseLineBreaks(g.d.enumValuesText);
    const std::int64_t before = NumberBeforeFirstValue(g.d.enumFirstValue);
    const std::int64_t count = CountValues(values);
    return count == 0 || (before + 1 >= kIntegerMin && before + count <= kIntegerMax);
}

}  // namespace

void BuildPrivateVariableDeclaration(Generation& g) {
    const ProcedureDescription& d = g.d;
    if (!(d.procType >= kProcProperty && d.usePrivateVariable && !d.privateVariableName.empty())) {
        return;
    }
    g.declarations = "' Form-level variable used by " + d.procName + " Property";
    if (g.parameterCount == 0) {
        g.declarations += "\r\nPrivate " + d.privateVariableName;
        if (!d.enumValuesText.empty()) {
            // The value numbers are Integers; past that range they need a Long to be stored.
            g.declarations += NumbersFitInteger(g) ? " As Integer" : " As Long";
        } else {
            g.declarations += g.asClause;
        }
    } else {
        g.declarations += " (modify as needed)\r\nPrivate " + d.privateVariableName;
        if (!g.allSimpleTypes && g.parameterCount == 1 && d.procType == kProcReadOnlyProperty &&
            d.returnType != kReturnUserType) {
            g.declarations += " As New Collection";
        } else {
            g.declarations += "(0";
            for (int i = 1; i < g.parameterCount; ++i) g.declarations += ", 0";
            g.declarations += ")" + g.asClause;
        }
    }
    g.declarations += "\r\n\r\n";
}

void AddPropertyStatements(Generation& g, std::string& main1, std::string& main2) {
    const ProcedureDescription& d = g.d;
    const std::string& variable = d.privateVariableName;
    const std::string set = g.isObjectType ? "Set " : "";
    if (!EnumeratesValues(g)) {
        if (d.procType == kProcProperty || d.procType == kProcReadOnlyProperty) {
            main1 += "\r\n" + g.indent + set + d.procName + " = " + variable + g.argumentNames +
                     "\r\n\r\n";
        }
        if (d.procType == kProcProperty || d.procType == kProcWriteOnlyProperty) {
            main2 += "\r\n" + g.indent + set + variable + g.argumentNames + " = newValue\r\n\r\n";
        }
        return;
    }

    main1 += g.indent + "Select Case " + variable + "\r\n";
    main2 += g.indent +
             (d.enumCaseSensitive ? "Select Case newValue" : "Select Case LCase$(newValue)") +
             "\r\n";
    const std::string values = CollapseLineBreaks(d.enumValuesText);
    std::string_view text = values;
    std::int64_t number = NumberBeforeFirstValue(d.enumFirstValue);
    while (!text.empty()) {
        const std::string_view line = TakeLine(text);
        ++number;
        const std::string decimal = std::to_string(number);
        const std::string value = ReplaceString(line, "\"", "\"\"");

        std::string label = decimal;
        if (d.enumUseConstants) {
            std::string name = UseTemplate(g.o.EnumConstTemplate, g.context);
            name = ReplaceString(name, "%V", value);
            name = ReplaceString(name, "%N", decimal);
            CheckIdentifier(name, SuffixMode::kNone, ReportMode::kRepair, &g.sink);
            g.declarations += "Const " + name + " = " + decimal + "\r\n";
            label = std::move(name);
        }
        main1 += g.indent + "Case " + label + "\r\n";
        main1 += g.indent + "\t" + d.procName + " = \"" + value + "\"\r\n";
        main2 +=
            g.indent + "Case \"" + (d.enumCaseSensitive ? value : LowerCase1252(value)) + "\"\r\n";
        main2 += g.indent + "\t" + variable + " = " + label + "\r\n";
    }
    const std::string closing = g.indent + "Case Else\r\n" + g.indent + "\t' Invalid value\r\n" +
                                g.indent + "End Select\r\n\r\n";
    main1 += closing;
    main2 += closing;
    if (d.enumUseConstants) g.declarations += "\r\n";
}

}  // namespace stubsmith::detail
