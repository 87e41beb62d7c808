// Shared helpers for the generator tests: a fixed clock and author, descriptions, and line
// splitting for readable expectations.
#pragma once

#include <string>
#include <vector>

#include "generator/procedure_model.h"

namespace stubsmith::testing_support {

inline constexpr LocalTime kFixedTime{1997, 2, 3, 9, 5, 59};

inline ClockFunction FixedClock() {
    return [] { return kFixedTime; };
}

inline WizardOptions TestOptions() {
    WizardOptions o = BuiltInOptions();
    o.AuthorName = "Ann";
    return o;
}

/// A description as the wizard holds it after loading with the built-in options, with a name
/// and kind.
inline ProcedureDescription Procedure(std::string name, ProcType procType,
                                      std::string typeName = "Integer") {
    ProcedureDescription d;
    d.procName = std::move(name);
    d.procType = procType;
    d.returnTypeName = std::move(typeName);
    return d;
}

inline ProcedureTexts Generate(const ProcedureDescription& d,
                               const WizardOptions& options = TestOptions()) {
    return MakeProcedureTexts(d, options, FixedClock());
}

/// Splits at CRLF; a text ending in CRLF gives no empty last element.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

/// Joins lines, each followed by CRLF.
inline std::string Text(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

/// Whether `text` holds `block` (several whole lines) somewhere.
inline bool HasLines(const std::string& text, const std::vector<std::string>& block) {
    return ("\r\n" + text).find("\r\n" + Text(block)) != std::string::npos;
}

}  // namespace stubsmith::testing_support
