// The module-level members of a module's text.
#include "formats/module_members.h"

#include <cctype>

#include "core/text.h"
#include "formats/logical_lines.h"

namespace stubsmith {

namespace {

bool IsNameCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) != 0 || c == '_' || byte >= 0x80;
}

bool IsSuffix(char c) {
    return c == '%' || c == '&' || c == '!' || c == '#' || c == '@' || c == '$' || c == '^';
}

// One statement: its text without its comment, and the line it starts on.
struct Statement {
    std::string text;
    int line;
};

// The module's statements: its logical lines, comments cut off (a comment that ends in " _"
// goes on on the next line), split at colons outside strings.
std::vector<Statement> Statements(std::string_view text) {
    std::vector<Statement> statements;
    LogicalLines lines(text, ContinuedComment::kGoesOn);
    std::string code;
    int line = 0;
    while (lines.Next(code, line)) {
        for (const std::string_view part : StatementsOfLine(code)) {
            statements.push_back({std::string(part), line});
        }
    }
    return statements;
}

// A statement read word by word from its start.
class Words {
  public:
    explicit Words(std::string_view text) : text_(text), lower_(LowerCase1252(text)) {}

    // Whether the next word is `word` (lower case); takes it when it is.
    bool Take(std::string_view word) {
        Skip();
        if (lower_.compare(at_, word.size(), word) != 0) return false;
        const std::size_t after = at_ + word.size();
        if (after < text_.size() && IsNameCharacter(text_[after])) return false;
        at_ = after;
        return true;
    }
    // The next name, without its type character; empty when none stands there.
    std::string Name() {
        Skip();
        std::size_t end = at_;
        while (end < text_.size() && IsNameCharacter(text_[end])) ++end;
        std::string name(text_.substr(at_, end - at_));
        if (end < text_.size() && IsSuffix(text_[end])) ++end;
        at_ = end;
        return name;
    }
    // The rest of the statement, from here.
    std::string_view Rest() {
        Skip();
        return text_.substr(at_);
    }

  private:
    void Skip() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }

    std::string_view text_;
    std::string lower_;
    std::size_t at_ = 0;
};

// The names of a list of declarations, "a As Integer, b(1 To 5), WithEvents c As Foo", or of
// constants, "A = 1, B As Long = (2, 3)": each item's first name, the commas inside
// parentheses and strings not counting.
std::vector<std::string> ListedNames(std::string_view list) {
    std::vector<std::string> names;
    int depth = 0;
    bool inString = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        const char c = i < list.size() ? list[i] : ',';
        if (c == '"') inString = !inString;
        if (inString) continue;
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        if (c == ',' && depth == 0) {
            Words item(list.substr(start, i - start));
            item.Take("withevents");
            const std::string name = item.Name();
            if (!name.empty()) names.push_back(name);
            start = i + 1;
        }
    }
    return names;
}

}  // namespace

std::vector<ModuleMember> ModuleMembers(std::string_view moduleText) {
    std::vector<ModuleMember> members;
    enum class Inside { kNothing, kProcedure, kEnum, kType };
    Inside inside = Inside::kNothing;
    int headerDepth = 0;  // BEGIN ... END blocks of a form's or a control's header
    bool first = true;
    for (const Statement& statement : Statements(moduleText)) {
        Words words(statement.text);
        const bool wasFirst = first;
        first = false;
        // The header: never code, whatever it holds.
        if (wasFirst && words.Take("version")) continue;
        if (words.Take("rem")) continue;
        if (words.Take("attribute") || words.Take("object")) continue;
        if (words.Take("begin") || words.Take("beginproperty")) {
            ++headerDepth;
            continue;
        }
        if (headerDepth > 0) {
            Words end(statement.text);
            if ((end.Take("end") && end.Rest().empty()) || end.Take("endproperty")) --headerDepth;
            continue;
        }
        if (inside != Inside::kNothing) {
            Words end(statement.text);
            if (!end.Take("end")) continue;
            const bool closes =
                (inside == Inside::kProcedure &&
                 (end.Take("sub") || end.Take("function") || end.Take("property"))) ||
                (inside == Inside::kEnum && end.Take("enum")) ||
                (inside == Inside::kType && end.Take("type"));
            if (closes) inside = Inside::kNothing;
            continue;
        }
        const auto add = [&](std::string name, MemberKind kind) {
            if (!name.empty()) members.push_back({std::move(name), kind, statement.line});
        };
        // The scope and the other words that may stand before what is declared.
        bool scoped = false;
        while (words.Take("public") || words.Take("private") || words.Take("global") ||
               words.Take("friend") || words.Take("static")) {
            scoped = true;
        }
        if (words.Take("sub")) {
            add(words.Name(), MemberKind::kSub);
            inside = Inside::kProcedure;
        } else if (words.Take("function")) {
            add(words.Name(), MemberKind::kFunction);
            inside = Inside::kProcedure;
        } else if (words.Take("property")) {
            MemberKind kind = MemberKind::kPropertyGet;
            if (words.Take("let")) {
                kind = MemberKind::kPropertyLet;
            } else if (words.Take("set")) {
                kind = MemberKind::kPropertySet;
            } else if (!words.Take("get")) {
                continue;
            }
            add(words.Name(), kind);
            inside = Inside::kProcedure;
        } else if (words.Take("declare")) {
            words.Take("ptrsafe");
            if (words.Take("sub") || words.Take("function"))
                add(words.Name(), MemberKind::kDeclare);
        } else if (words.Take("const")) {
            for (std::string& name : ListedNames(words.Rest())) {
                add(std::move(name), MemberKind::kConstant);
            }
        } else if (words.Take("enum")) {
            add(words.Name(), MemberKind::kEnum);
            inside = Inside::kEnum;
        } else if (words.Take("type")) {
            add(words.Name(), MemberKind::kType);
            inside = Inside::kType;
        } else if (words.Take("event")) {
            add(words.Name(), MemberKind::kEvent);
        } else if (words.Take("dim") || scoped) {
            for (std::string& name : ListedNames(words.Rest())) {
                add(std::move(name), MemberKind::kVariable);
            }
        }
    }
    return members;
}

}  // namespace stubsmith
