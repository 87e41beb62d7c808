// The writer of Visual Basic text.
#include "generator/vb_writer.h"

#include <cassert>

namespace stubsmith {

VbWriter::VbWriter(std::string& out, std::string_view indentUnit)
    : out_(out), unit_(indentUnit), atLineStart_(out.empty() || out.back() == '\n') {}

void VbWriter::Print(std::string_view templ, VbVariables variables) {
    Write(templ, variables, level_);
}

void VbWriter::PrintAtColumnOne(std::string_view templ, VbVariables variables) {
    Write(templ, variables, 0);
}

void VbWriter::Raw(std::string_view text) {
    if (text.empty()) return;
    out_.append(text);
    atLineStart_ = text.back() == '\n';
}

void VbWriter::Lines(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(0, length);
        // An empty line (its line end alone) gets no indentation.
        if (line != kCrLf) {
            WriteValue(line, level_);
        } else {
            out_.append(line);
            atLineStart_ = true;
        }
        text.remove_prefix(length);
    }
}

void VbWriter::WriteValue(std::string_view value, int level) {
    if (value.empty()) return;
    if (atLineStart_) {
        for (int i = 0; i < level; ++i) out_.append(unit_);
    }
    out_.append(value);
    atLineStart_ = value.back() == '\n';
}

void VbWriter::Write(std::string_view templ, VbVariables variables, int level) {
    // One pass over the template: plain runs are copied whole, so a template costs its own
    // length and the length of its values, never a second look at finished text.
    const char* const end = templ.data() + templ.size();
    const char* run = templ.data();
    while (run < end) {
        const char* special = run;
        while (special < end && *special != '$' && *special != '\n') ++special;
        WriteValue(std::string_view(run, static_cast<std::size_t>(special - run)), level);
        if (special == end) break;
        if (*special == '\n') {
            out_.append(kCrLf);
            atLineStart_ = true;
            ++lines_;
            run = special + 1;
            continue;
        }
        const char* close = special + 1;
        while (close < end && *close != '$') ++close;
        assert(close < end && "unterminated template variable");
        const std::string_view name(special + 1, static_cast<std::size_t>(close - special - 1));
        if (name.empty()) {
            WriteValue("$", level);
        } else {
            const VbVariable* found = nullptr;
            for (const VbVariable& variable : variables) {
                // Names are short: the first character and the length tell most apart.
                if (variable.name.size() == name.size() && variable.name[0] == name[0] &&
                    variable.name == name) {
                    found = &variable;
                    break;
                }
            }
            assert(found && "template variable without a value");
            if (found) WriteValue(found->value, level);
        }
        run = close + 1;
    }
}

}  // namespace stubsmith
