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
