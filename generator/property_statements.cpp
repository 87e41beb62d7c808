// Property procedures: the private member variable, its assignments, and enumerated values.
#include <algorithm>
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

/// The number of the first of `count` enumerated values: one more than the first value minus
/// one, read as Val reads it and rounded half to even; clamped so that every number from the
/// first to the last fits a Long.
std::int64_t FirstNumber(const std::string& firstValue, std::int64_t count) {
    const double before = RoundHalfEven(LeadingNumber(firstValue, NumberBlanks::kAnywhere) - 1);
    const std::int64_t highest = kLongMax - std::max<std::int64_t>(count - 1, 0);
    if (std::isnan(before)) return 0;
    if (before + 1 <= static_cast<double>(kLongMin)) return kLongMin;
    if (before + 1 >= static_cast<double>(highest)) return highest;
    return static_cast<std::int64_t>(before) + 1;
}

bool Enumerates(const Generation& g) {
    return g.d.usePrivateVariable && !g.d.enumValuesText.empty();
}

/// The values and their Case labels; the constants go to the declarations section.
void BuildEnumeration(Generation& g, VbWriter& declarations) {
    const ProcedureDescription& d = g.d;
    const std::string values = CollapseLineBreaks(d.enumValuesText);
    std::string_view text = values;
    while (!text.empty()) {
        g.enumValues.push_back({ReplaceString(TakeLine(text), "\"", "\"\""), {}});
    }
    std::int64_t number =
        FirstNumber(d.enumFirstValue, static_cast<std::int64_t>(g.enumValues.size()));
    for (EnumValue& value : g.enumValues) {
        value.label = std::to_string(number++);
        if (d.enumUseConstants) {
            std::string name = UseTemplate(g.o.EnumConstTemplate, g.context);
            name = ReplaceString(name, "%V", value.text);
            name = ReplaceString(name, "%N", value.label);
            if (g.outline != nullptr) g.outline->constants.push_back({value.text, {name, {}}});
            CheckIdentifier(name, SuffixMode::kNone, ReportMode::kRepair, &g.sink);
            if (g.outline != nullptr) g.outline->constants.back().name.written = name;
            declarations.Print("Const $name$ = $number$\n",
                               {{"name", name}, {"number", value.label}});
            value.label = std::move(name);
        }
    }
    if (d.enumUseConstants) declarations.Print("\n");
}

/// Whether the numbers of the enumerated values all fit an Integer variable.
bool NumbersFitInteger(const Generation& g) {
    const auto count = static_cast<std::int64_t>(g.enumValues.size());
    const std::int64_t first = FirstNumber(g.d.enumFirstValue, count);
    return count == 0 || (first >= kIntegerMin && first + count - 1 <= kIntegerMax);
}

void WritePrivateVariable(Generation& g, VbWriter& w) {
    const ProcedureDescription& d = g.d;
    const std::size_t parameters = g.parameters.size();
    std::string shape;  // what follows the variable's name
    if (parameters == 0) {
        // The value numbers are Integers; past that range they need a Long to be stored.
        shape = !d.enumValuesText.empty() ? (NumbersFitInteger(g) ? " As Integer" : " As Long")
                                          : g.asClause;
    } else if (!g.allSimpleTypes && parameters == 1 && d.procType == ProcType::kReadOnlyProperty &&
               d.returnType != ReturnType::kUserType) {
        shape = " As New Collection";
        if (g.outline != nullptr) g.outline->privateVariableCollection = true;
    } else {
        shape = "(0";
        for (std::size_t i = 1; i < parameters; ++i) shape += ", 0";
        shape += ")" + g.asClause;
    }
    w.PrintAtColumnOne(parameters == 0 ? "' Form-level variable used by $name$ Property\n"
                                       : "' Form-level variable used by $name$ Property "
                                         "(modify as needed)\n",
                       {{"name", d.procName}});
    // A name with a type character is declared by the character alone: "m_Caption$ As String"
    // does not compile. An array keeps its bounds ("m_Cell&(0, 0)").
    const std::string& name = d.privateVariableName;
    if (!name.empty() && IsTypeSuffix(name.back(), g.level)) {
        const std::size_t bounds = shape.starts_with("(") ? shape.find(')') + 1 : 0;
        shape.resize(bounds);
    }
    w.PrintAtColumnOne("Private $variable$$shape$\n\n", {{"variable", name}, {"shape", shape}});
}

}  // namespace

void BuildPropertyDeclarations(Generation& g) {
    const ProcedureDescription& d = g.d;
    // The constants follow the variable, but the variable's type depends on their numbers.
    std::string constants;
    if (Enumerates(g)) {
        VbWriter w(constants, g.indent);
        BuildEnumeration(g, w);
    }
    VbWriter w(g.declarations, g.indent);
    if (IsProperty(d.procType) && d.usePrivateVariable && !d.privateVariableName.empty() &&
        !g.variableDeclared) {
        WritePrivateVariable(g, w);
        if (g.outline != nullptr) g.outline->privateVariable = d.privateVariableName;
    }
    w.Raw(constants);
}

void WritePropertyStatements(VbWriter& w, const Generation& g, const ProcedurePart& part) {
    const ProcedureDescription& d = g.d;
    const bool reads = part.accessor == Accessor::kRead;
    const std::string_view set = g.isObjectType ? "Set " : "";
    if (part.assignVariable && reads && g.variantVariable) {
        // A Variant may hold an object, which only Set can read out of it.
        w.Print(
            "\nIf IsObject($variable$$arguments$) Then\n\tSet $name$ = $variable$$arguments$\n"
            "Else\n\t$name$ = $variable$$arguments$\nEnd If\n\n",
            {{"name", d.procName},
             {"variable", d.privateVariableName},
             {"arguments", g.argumentNames}});
    } else if (part.assignVariable) {
        w.Print(reads ? "\n$set$$name$ = $variable$$arguments$\n\n"
                      : "\n$set$$variable$$arguments$ = $value$\n\n",
                {{"set", set},
                 {"name", d.procName},
                 {"variable", d.privateVariableName},
                 {"arguments", g.argumentNames},
                 {"value", g.valueName}});
    }
    if (!part.selectCase) return;

    // The reading side turns the stored number into its text, the writing side the text
    // into its number.
    if (reads) {
        w.Print("Select Case $variable$\n", {{"variable", d.privateVariableName}});
        for (const EnumValue& value : g.enumValues) {
            w.Print("Case $label$\n\t$name$ = \"$value$\"\n",
                    {{"label", value.label}, {"name", d.procName}, {"value", value.text}});
        }
    } else {
        w.Print(d.enumCaseSensitive ? "Select Case newValue\n" : "Select Case LCase$$(newValue)\n");
        for (const EnumValue& value : g.enumValues) {
            // As LCase$ makes newValue: the letters of the module's own code page too.
            const std::string text = d.enumCaseSensitive ? std::string()
                                     : g.o.TextsInUtf8   ? LowerCaseUtf8(value.text)
                                                         : LowerCase1252(value.text);
            w.Print("Case \"$value$\"\n\t$variable$ = $label$\n",
                    {{"value", d.enumCaseSensitive ? std::string_view(value.text) : text},
                     {"variable", d.privateVariableName},
                     {"label", value.label}});
        }
    }
    w.Print("Case Else\n\t' Invalid value\nEnd Select\n\n");
}

}  // namespace stubsmith::detail
