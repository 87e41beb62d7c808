// Parameter lists of Visual Basic declarations: reading and writing them.
#include "core/signature.h"

#include "core/text.h"

namespace stubsmith {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Takes the keyword `lowerWord` and the blanks after it off the front of `text`.
bool TakeWord(std::string_view& text, std::string_view lowerWord) {
    if (!StartsWithIgnoringCase(text, lowerWord)) return false;
    if (text.size() > lowerWord.size() && !IsBlank(text[lowerWord.size()])) return false;
    text = Trim(text.substr(lowerWord.size()));
    return true;
}

bool IsTypeCharacter(char c) {
    return c == '%' || c == '&' || c == '!' || c == '#' || c == '@' || c == '$' || c == '^';
}

// Splits a list at its commas outside parentheses and strings.
std::vector<std::string_view> SplitAtCommas(std::string_view list) {
    std::vector<std::string_view> items;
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
            items.push_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    return items;
}

// Where " As " stands outside strings and parentheses, or npos.
std::size_t FindAs(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        const char c = text[i];
        if (c == '"') inString = !inString;
        if (inString) continue;
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        if (depth == 0 && IsBlank(c) && StartsWithIgnoringCase(text.substr(i + 1), "as") &&
            i + 3 < text.size() && IsBlank(text[i + 3])) {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string_view TypeOfTypeCharacter(char suffix) {
    switch (suffix) {
        case '%':
            return "Integer";
        case '&':
            return "Long";
        case '!':
            return "Single";
        case '#':
            return "Double";
        case '@':
            return "Currency";
        case '$':
            return "String";
        case '^':
            return "LongLong";
        default:
            return {};
    }
}

std::string SignatureParameter::Text() const {
    std::string text;
    if (optional) text += "Optional ";
    if (paramArray) text += "ParamArray ";
    if (passing == Passing::kByVal) text += "ByVal ";
    if (passing == Passing::kByRef) text += "ByRef ";
    text += name;
    if (suffix != 0) text += suffix;
    if (array) text += "()";
    if (!type.empty()) text += " As " + type;
    if (hasDefault) text += " = " + defaultValue;
    return text;
}

std::string ParameterListText(const std::vector<SignatureParameter>& parameters) {
    std::string text;
    for (const SignatureParameter& p : parameters) {
        if (!text.empty()) text += ", ";
        text += p.Text();
    }
    return text;
}

std::vector<SignatureParameter> ReadParameterList(std::string_view list) {
    std::vector<SignatureParameter> parameters;
    if (Trim(list).empty()) return parameters;
    for (std::string_view item : SplitAtCommas(list)) {
        item = Trim(item);
        SignatureParameter p;
        // The language allows these keywords in this order only; reading takes any order.
        for (bool more = true; more;) {
            more = false;
            if (TakeWord(item, "optional")) more = p.optional = true;
            if (TakeWord(item, "paramarray")) more = p.paramArray = true;
            if (TakeWord(item, "byval")) {
                p.passing = Passing::kByVal;
                more = true;
            }
            if (TakeWord(item, "byref")) {
                p.passing = Passing::kByRef;
                more = true;
            }
        }
        std::string_view defaultText;
        // The default follows an "=" outside strings.
        bool inString = false;
        for (std::size_t i = 0; i < item.size(); ++i) {
            if (item[i] == '"') inString = !inString;
            if (!inString && item[i] == '=') {
                p.hasDefault = true;
                defaultText = Trim(item.substr(i + 1));
                item = Trim(item.substr(0, i));
                break;
            }
        }
        p.defaultValue = std::string(defaultText);
        std::string_view name = item;
        const std::size_t as = FindAs(item);
        if (as != std::string_view::npos) {
            name = Trim(item.substr(0, as));
            p.type = std::string(Trim(item.substr(as + 4)));
        }
        if (name.size() >= 2 && name.substr(name.size() - 2) == "()") {
            p.array = true;
            name = Trim(name.substr(0, name.size() - 2));
        }
        if (!name.empty() && IsTypeCharacter(name.back())) {
            p.suffix = name.back();
            name.remove_suffix(1);
        }
        p.name = std::string(name);
        parameters.push_back(std::move(p));
    }
    return parameters;
}

std::string EffectiveType(const SignatureParameter& parameter) {
    std::string type = !parameter.type.empty() ? parameter.type
                       : parameter.suffix != 0 ? std::string(TypeOfTypeCharacter(parameter.suffix))
                                               : std::string("Variant");
    if (parameter.array || parameter.paramArray) type += "()";
    return type;
}

}  // namespace stubsmith
