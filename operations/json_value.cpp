// JSON values: reading with simdjson's DOM parser, and the writer.
#include "operations/json_value.h"

#include <simdjson.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>

#include "system/text_encoding.h"

namespace stubsmith {

std::string_view JsonValue::AsString() const {
    const std::string* text = std::get_if<std::string>(&value_);
    return text ? std::string_view(*text) : std::string_view();
}

std::optional<std::int64_t> JsonValue::AsInteger() const {
    const Number* number = std::get_if<Number>(&value_);
    if (!number) return std::nullopt;
    return number->integer;
}

std::optional<double> JsonValue::AsNumber() const {
    const Number* number = std::get_if<Number>(&value_);
    if (!number) return std::nullopt;
    return number->value;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    const Object* object = AsObject();
    if (!object) return nullptr;
    for (const Member& member : *object) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
    static const JsonValue kNull;
    const JsonValue* found = Find(key);
    return found ? *found : kNull;
}

JsonValue& JsonValue::Set(std::string_view key, JsonValue value) {
    if (IsNull()) value_ = Object();
    Object& object = std::get<Object>(value_);
    for (Member& member : object) {
        if (member.first == key) {
            member.second = std::move(value);
            return member.second;
        }
    }
    object.emplace_back(std::string(key), std::move(value));
    return object.back().second;
}

void JsonValue::Push(JsonValue value) {
    if (IsNull()) value_ = Array();
    std::get<Array>(value_).push_back(std::move(value));
}

namespace {

Result<JsonValue> Convert(simdjson::dom::element element, int depth) {
    using simdjson::dom::element_type;
    if (depth > kJsonValueMaxDepth) {
        return Error("nested deeper than " + std::to_string(kJsonValueMaxDepth) + " levels");
    }
    switch (element.type()) {
        case element_type::ARRAY: {
            JsonValue::Array array;
            simdjson::dom::array elements;
            if (element.get_array().get(elements) != simdjson::SUCCESS) return JsonValue();
            for (simdjson::dom::element child : elements) {
                Result<JsonValue> value = Convert(child, depth + 1);
                if (!value.ok()) return value;
                array.push_back(std::move(*value));
            }
            return JsonValue(std::move(array));
        }
        case element_type::OBJECT: {
            JsonValue::Object object;
            simdjson::dom::object fields;
            if (element.get_object().get(fields) != simdjson::SUCCESS) return JsonValue();
            for (simdjson::dom::key_value_pair field : fields) {
                Result<JsonValue> value = Convert(field.value, depth + 1);
                if (!value.ok()) return value;
                object.emplace_back(std::string(field.key), std::move(*value));
            }
            return JsonValue(std::move(object));
        }
        case element_type::INT64:
            return JsonValue(element.get_int64().value_unsafe());
        case element_type::UINT64:
            return JsonValue(static_cast<double>(element.get_uint64().value_unsafe()));
        case element_type::DOUBLE:
            return JsonValue(element.get_double().value_unsafe());
        case element_type::STRING:
            return JsonValue(element.get_string().value_unsafe());
        case element_type::BOOL:
            return JsonValue(element.get_bool().value_unsafe());
        case element_type::NULL_VALUE:
            return JsonValue();
    }
    return JsonValue();
}

// Above this a parse's buffers are not kept for the next one: a document's text (didOpen)
// would otherwise keep several times its size for the life of the server.
constexpr std::size_t kKeptParserCapacity = 64 << 10;

}  // namespace

namespace {

Result<JsonValue> Parse(const char* data, std::size_t size, bool padded);

}  // namespace

Result<JsonValue> ParseJsonValue(std::string_view text) {
    const simdjson::padded_string padded(text);
    // A copy that could not be made is empty, which the parser would take for an empty text.
    if (padded.data() == nullptr) throw std::bad_alloc();
    return Parse(padded.data(), padded.size(), true);
}

Result<JsonValue> ParseJsonValueInPlace(std::string& text) {
    const std::size_t size = text.size();
    if (text.capacity() < size + simdjson::SIMDJSON_PADDING) {
        text.reserve(size + simdjson::SIMDJSON_PADDING);
    }
    // The padding's bytes must be readable; they are set, then taken off again.
    text.resize(size + simdjson::SIMDJSON_PADDING, ' ');
    Result<JsonValue> value = Parse(text.data(), size, true);
    text.resize(size);
    return value;
}

namespace {

// A string value of a text, from its opening quote to its closing one.
struct StringSpan {
    std::size_t open = 0;
    std::size_t close = 0;
    std::size_t ordinal = 0;  // among the text's string values, in the text's order
};

// The string values of `large` bytes or more, found by walking the text's strings: a string
// followed by ':' is a key. A string left open ends the walk (the parser refuses the text).
std::vector<StringSpan> LargeStrings(std::string_view text, std::size_t large,
                                     std::size_t& values) {
    std::vector<StringSpan> found;
    values = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        std::size_t close = i + 1;
        while (close < text.size() && text[close] != '"') close += text[close] == '\\' ? 2 : 1;
        if (close >= text.size()) break;
        std::size_t next = close + 1;
        while (next < text.size() && (text[next] == ' ' || text[next] == '\t' ||
                                      text[next] == '\n' || text[next] == '\r')) {
            ++next;
        }
        if (next >= text.size() || text[next] != ':') {
            if (close - i - 1 >= large) found.push_back({i, close, values});
            ++values;
        }
        i = close;
    }
    return found;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the four hex digits at `at`; none when they are not four.
std::optional<std::uint32_t> Hex4(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Decodes the contents of a JSON string, [from, to) of `text`, to `text` from `out` on
// (out <= from: the decoded text is never longer). False for what JSON does not allow: a raw
// control character, an unknown escape, a surrogate without its pair, bytes that are not
// UTF-8.
bool DecodeStringInPlace(std::string& text, std::size_t from, std::size_t to, std::size_t& out) {
    if (!simdjson::validate_utf8(text.data() + from, to - from)) return false;
    const std::string_view in(text.data(), to);
    const auto put = [&](std::uint32_t code) {
        char bytes[4];
        std::size_t n = 0;
        if (code < 0x80) {
            bytes[n++] = static_cast<char>(code);
        } else if (code < 0x800) {
            bytes[n++] = static_cast<char>(0xC0 | (code >> 6));
            bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[n++] = static_cast<char>(0xE0 | (code >> 12));
            bytes[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes[n++] = static_cast<char>(0xF0 | (code >> 18));
            bytes[n++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
        }
        for (std::size_t k = 0; k < n; ++k) text[out++] = bytes[k];
    };
    for (std::size_t i = from; i < to;) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x20) return false;
        if (c != '\\') {
            text[out++] = in[i++];
            continue;
        }
        if (i + 1 >= to) return false;
        const char escape = in[i + 1];
        i += 2;
        switch (escape) {
            case '"':
            case '\\':
            case '/':
                text[out++] = escape;
                break;
            case 'b':
                text[out++] = '\b';
                break;
            case 'f':
                text[out++] = '\f';
                break;
            case 'n':
                text[out++] = '\n';
                break;
            case 'r':
                text[out++] = '\r';
                break;
            case 't':
                text[out++] = '\t';
                break;
            case 'u': {
                std::optional<std::uint32_t> code = Hex4(in, i);
                if (!code) return false;
                i += 4;
                if (*code >= 0xDC00 && *code <= 0xDFFF) return false;
                if (*code >= 0xD800 && *code <= 0xDBFF) {
                    if (i + 6 > to || in[i] != '\\' || in[i + 1] != 'u') return false;
                    const std::optional<std::uint32_t> low = Hex4(in, i + 2);
                    if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
                    i += 6;
                    *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                }
                put(*code);
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// Puts `strings` (by their ordinals) in place of the empty strings that stood for them.
void PutBack(JsonValue& value, std::vector<std::pair<std::size_t, std::string>>& strings,
             std::size_t& at, std::size_t& ordinal) {
    if (at >= strings.size()) return;
    if (value.IsString()) {
        if (ordinal++ == strings[at].first) value = JsonValue(std::move(strings[at++].second));
    } else if (JsonValue::Array* array = value.AsArray()) {
        for (JsonValue& element : *array) PutBack(element, strings, at, ordinal);
    } else if (JsonValue::Object* object = value.AsObject()) {
        for (JsonValue::Member& member : *object) PutBack(member.second, strings, at, ordinal);
    }
}

}  // namespace

Result<JsonValue> ParseJsonValueTaking(std::string&& text, std::size_t large) {
    std::size_t values = 0;
    const std::vector<StringSpan> spans = LargeStrings(text, large, values);
    if (spans.empty()) return ParseJsonValueInPlace(text);
    // The rest of the text, with an empty string for each large one, is read as it is.
    std::string rest;
    {
        std::size_t size = text.size();
        for (const StringSpan& span : spans) size -= span.close - span.open - 1;
        rest.reserve(size + simdjson::SIMDJSON_PADDING);
        std::size_t from = 0;
        for (const StringSpan& span : spans) {
            rest.append(text, from, span.open + 1 - from);
            from = span.close;
        }
        rest.append(text, from, std::string::npos);
    }
    Result<JsonValue> value = ParseJsonValueInPlace(rest);
    if (!value.ok()) return value;
    rest = std::string();
    // The large strings, decoded: each but the last into a string of its own, the last in
    // the text's own buffer, which it then takes over.
    std::vector<std::pair<std::size_t, std::string>> strings;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const StringSpan& span = spans[k];
        const bool last = k + 1 == spans.size();
        std::size_t out = last ? 0 : span.open + 1;
        if (!DecodeStringInPlace(text, span.open + 1, span.close, out)) {
            return Error("not valid JSON (a string that JSON does not allow)");
        }
        if (last) {
            text.resize(out);
            strings.emplace_back(span.ordinal, std::move(text));
        } else {
            strings.emplace_back(span.ordinal, text.substr(span.open + 1, out - span.open - 1));
        }
    }
    std::size_t at = 0;
    std::size_t ordinal = 0;
    PutBack(*value, strings, at, ordinal);
    return value;
}

namespace {
// The parser kept for the small messages that come one after another, on the language
// server's one thread. Not a thread_local object: the C library registers the destructor of
// each for its thread on first use, and aborts the program when memory runs out right then,
// where a parse must say "out of memory" as everywhere else. Made with the program, when there
// is memory; a parse that finds it busy on another thread takes a parser of its own.
struct KeptParser {
    std::mutex mutex;
    simdjson::dom::parser parser;
};
KeptParser kept;

Result<JsonValue> Parse(const char* data, std::size_t size, bool) {
    const std::string_view text(data, size);
    std::unique_lock<std::mutex> lock(kept.mutex, std::try_to_lock);
    simdjson::dom::parser own;  // allocates nothing until it parses
    simdjson::dom::parser& parser = lock.owns_lock() ? kept.parser : own;
    simdjson::dom::element root;
    const simdjson::error_code code = parser.parse(data, size, false).get(root);
    // Memory that ran out is no fault of the text: it goes on as everywhere else.
    if (code == simdjson::MEMALLOC) throw std::bad_alloc();
    if (code != simdjson::SUCCESS) {
        std::string reason = simdjson::error_message(code);
        if (text.size() > kKeptParserCapacity) parser = simdjson::dom::parser();
        return Error("not valid JSON (" + reason + ")");
    }
    Result<JsonValue> value = Convert(root, 0);
    if (text.size() > kKeptParserCapacity) parser = simdjson::dom::parser();
    return value;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of plain printable ASCII are copied at once.
        std::size_t run = i;
        while (run < text.size()) {
            const auto c = static_cast<unsigned char>(text[run]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
            ++run;
        }
        out.append(text.substr(i, run - i));
        i = run;
        if (i >= text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t at = i;
            if (DecodeUtf8(text, at)) {
                out.append(text.substr(i, at - i));
                i = at;
            } else {
                out += "\xEF\xBF\xBD";
                ++i;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
        ++i;
    }
    out += '"';
}

void AppendJson(std::string& out, const JsonValue& value) {
    if (value.IsNull()) {
        out += "null";
    } else if (value.IsBool()) {
        out += value.AsBool() ? "true" : "false";
    } else if (value.IsNumber()) {
        if (const std::optional<std::int64_t> integer = value.AsInteger()) {
            out += std::to_string(*integer);
        } else {
            const double number = *value.AsNumber();
            if (!std::isfinite(number)) {
                out += "null";
            } else {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%.17g", number);
                out += buffer;
            }
        }
    } else if (value.IsString()) {
        AppendJsonString(out, value.AsString());
    } else if (const JsonValue::Array* array = value.AsArray()) {
        out += '[';
        bool first = true;
        for (const JsonValue& element : *array) {
            if (!first) out += ',';
            first = false;
            AppendJson(out, element);
        }
        out += ']';
    } else if (const JsonValue::Object* object = value.AsObject()) {
        out += '{';
        bool first = true;
        for (const JsonValue::Member& member : *object) {
            if (!first) out += ',';
            first = false;
            AppendJsonString(out, member.first);
            out += ':';
            AppendJson(out, member.second);
        }
        out += '}';
    }
}

std::string ToJson(const JsonValue& value) {
    std::string out;
    AppendJson(out, value);
    return out;
}

}  // namespace stubsmith
