// Relationship parts and the small XML reader under them.
#include "formats/opc_package.h"

#include "core/text.h"

namespace stubsmith {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
           c == '_' || c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

Error At(std::string_view what, std::size_t pos) {
    return Error("XML that cannot be read: " + std::string(what) + " at byte " +
                 std::to_string(pos + 1));
}

// Decodes the entities of an attribute's value.
Result<std::string> Decode(std::string_view raw, std::size_t at) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '<') return At("a \"<\" in an attribute", at + i);
        if (raw[i] != '&') {
            out.push_back(raw[i]);
            continue;
        }
        const std::size_t semicolon = raw.find(';', i);
        if (semicolon == std::string_view::npos) return At("an unfinished entity", at + i);
        const std::string_view entity = raw.substr(i + 1, semicolon - i - 1);
        if (entity == "amp") {
            out.push_back('&');
        } else if (entity == "lt") {
            out.push_back('<');
        } else if (entity == "gt") {
            out.push_back('>');
        } else if (entity == "quot") {
            out.push_back('"');
        } else if (entity == "apos") {
            out.push_back('\'');
        } else if (entity.size() >= 2 && entity[0] == '#') {
            unsigned long value = 0;
            const bool hex = entity[1] == 'x';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            if (digits.empty() || digits.size() > 6)
                return At("a broken character reference", at + i);
            for (const char c : digits) {
                int d = c >= '0' && c <= '9'          ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
                if (d < 0) return At("a broken character reference", at + i);
                value = value * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            }
            if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
                return At("a broken character reference", at + i);
            }
            // UTF-8 of the character.
            if (value < 0x80) {
                out.push_back(static_cast<char>(value));
            } else if (value < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (value >> 6)));
                out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
            } else if (value < 0x10000) {
                out.push_back(static_cast<char>(0xE0 | (value >> 12)));
                out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xF0 | (value >> 18)));
                out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
            }
        } else {
            return At("an unknown entity", at + i);
        }
        i = semicolon;
    }
    return out;
}

}  // namespace

std::optional<std::string_view> XmlTag::Attribute(std::string_view attribute) const {
    for (const auto& [key, value] : attributes) {
        if (key == attribute) return std::string_view(value);
    }
    return std::nullopt;
}

Result<std::vector<XmlTag>> ReadXmlStartTags(std::string_view xml) {
    std::vector<XmlTag> tags;
    std::vector<std::string_view> open;
    std::size_t pos = 0;
    if (xml.starts_with("\xEF\xBB\xBF")) pos = 3;
    if (xml.starts_with("\xFF\xFE") || xml.starts_with("\xFE\xFF")) {
        return Error("XML in UTF-16 is not read here");
    }
    bool rootSeen = false;
    while (pos < xml.size()) {
        if (xml[pos] != '<') {
            // Text: outside the document element only blanks.
            const std::size_t next = xml.find('<', pos);
            const std::size_t stop = next == std::string_view::npos ? xml.size() : next;
            if (open.empty()) {
                for (std::size_t i = pos; i < stop; ++i) {
                    if (!IsSpace(xml[i])) return At("text outside the document element", i);
                }
            }
            pos = stop;
            continue;
        }
        if (xml.substr(pos, 5) == "<?xml") {
            const std::size_t close = xml.find("?>", pos);
            if (close == std::string_view::npos || pos > 3 || !tags.empty()) {
                return At("a broken XML declaration", pos);
            }
            const std::string_view declaration = xml.substr(pos, close - pos);
            const std::size_t encoding = declaration.find("encoding=");
            if (encoding != std::string_view::npos) {
                const std::string_view value = declaration.substr(encoding + 10, 5);
                if (!EqualsIgnoringCase(value, "UTF-8"))
                    return Error("XML not in UTF-8 is not read here");
            }
            pos = close + 2;
            continue;
        }
        if (xml.substr(pos, 2) == "<?") {
            const std::size_t close = xml.find("?>", pos);
            if (close == std::string_view::npos)
                return At("an unfinished processing instruction", pos);
            pos = close + 2;
            continue;
        }
        if (xml.substr(pos, 4) == "<!--") {
            const std::size_t close = xml.find("-->", pos + 4);
            if (close == std::string_view::npos) return At("an unfinished comment", pos);
            pos = close + 3;
            continue;
        }
        if (xml.substr(pos, 2) == "<!") return At("a declaration or CDATA section", pos);
        if (xml.substr(pos, 2) == "</") {
            std::size_t i = pos + 2;
            while (i < xml.size() && IsNameChar(xml[i])) ++i;
            const std::string_view name = xml.substr(pos + 2, i - pos - 2);
            while (i < xml.size() && IsSpace(xml[i])) ++i;
            if (i >= xml.size() || xml[i] != '>') return At("a broken end tag", pos);
            if (open.empty() || open.back() != name)
                return At("an end tag that matches no start tag", pos);
            open.pop_back();
            pos = i + 1;
            continue;
        }
        XmlTag tag;
        tag.begin = pos;
        std::size_t i = pos + 1;
        while (i < xml.size() && IsNameChar(xml[i])) ++i;
        tag.name = xml.substr(pos + 1, i - pos - 1);
        if (tag.name.empty()) return At("a tag without a name", pos);
        if (open.empty() && rootSeen) return At("a second document element", pos);
        for (;;) {
            const std::size_t before = i;
            while (i < xml.size() && IsSpace(xml[i])) ++i;
            if (i >= xml.size()) return At("an unfinished tag", pos);
            if (xml[i] == '>' || xml.substr(i, 2) == "/>") break;
            if (i == before) return At("attributes without blanks between them", i);
            const std::size_t keyStart = i;
            while (i < xml.size() && IsNameChar(xml[i])) ++i;
            const std::string_view key = xml.substr(keyStart, i - keyStart);
            if (key.empty()) return At("a broken attribute", i);
            while (i < xml.size() && IsSpace(xml[i])) ++i;
            if (i >= xml.size() || xml[i] != '=') return At("an attribute without a value", i);
            ++i;
            while (i < xml.size() && IsSpace(xml[i])) ++i;
            if (i >= xml.size() || (xml[i] != '"' && xml[i] != '\'')) {
                return At("an attribute value without quotes", i);
            }
            const char quote = xml[i];
            const std::size_t close = xml.find(quote, i + 1);
            if (close == std::string_view::npos) return At("an unfinished attribute value", i);
            Result<std::string> value = Decode(xml.substr(i + 1, close - i - 1), i + 1);
            if (!value.ok()) return value.error();
            for (const auto& [other, unused] : tag.attributes) {
                if (other == key) return At("an attribute given twice", keyStart);
            }
            tag.attributes.emplace_back(key, std::move(*value));
            i = close + 1;
        }
        tag.empty = xml[i] == '/';
        tag.end = i + (tag.empty ? 2 : 1);
        tag.depth = static_cast<int>(open.size());
        if (!tag.empty) open.push_back(tag.name);
        rootSeen = true;
        pos = tag.end;
        tags.push_back(std::move(tag));
    }
    if (!open.empty()) return At("an element that is never closed", xml.size() - 1);
    if (!rootSeen) return Error("XML without a document element");
    return tags;
}

Result<std::vector<Relationship>> ReadRelationships(std::string_view xml) {
    Result<std::vector<XmlTag>> tags = ReadXmlStartTags(xml);
    if (!tags.ok()) return tags.error();
    if (tags->front().name != "Relationships") {
        return Error("a relationship part whose document element is not Relationships");
    }
    std::vector<Relationship> relationships;
    for (const XmlTag& tag : *tags) {
        if (tag.depth != 1 || tag.name != "Relationship") continue;
        const std::optional<std::string_view> id = tag.Attribute("Id");
        const std::optional<std::string_view> type = tag.Attribute("Type");
        const std::optional<std::string_view> target = tag.Attribute("Target");
        if (!id || !type || !target) {
            return Error("a relationship without its Id, Type or Target, at byte " +
                         std::to_string(tag.begin + 1));
        }
        Relationship relationship;
        relationship.id = std::string(*id);
        relationship.type = std::string(*type);
        relationship.target = std::string(*target);
        const std::optional<std::string_view> mode = tag.Attribute("TargetMode");
        relationship.external = mode && *mode == "External";
        relationship.begin = tag.begin;
        relationship.end = tag.end;
        relationships.push_back(std::move(relationship));
    }
    return relationships;
}

std::string RelationshipsPartOf(std::string_view part) {
    const std::size_t slash = part.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? "" : part.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::string ResolveRelationshipTarget(std::string_view source, std::string_view target) {
    std::string decoded;
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size()) {
            const auto hex = [](char c) {
                return c >= '0' && c <= '9'   ? c - '0'
                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
            };
            const int high = hex(target[i + 1]);
            const int low = hex(target[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(target[i]);
    }
    std::vector<std::string> steps;
    std::string_view path = decoded;
    if (!path.starts_with("/")) {
        const std::size_t slash = source.rfind('/');
        if (slash != std::string_view::npos) {
            std::string_view folder = source.substr(0, slash);
            std::size_t start = 0;
            while (start <= folder.size()) {
                const std::size_t next = folder.find('/', start);
                const std::size_t stop = next == std::string_view::npos ? folder.size() : next;
                if (stop > start) steps.emplace_back(folder.substr(start, stop - start));
                start = stop + 1;
            }
        }
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t next = path.find('/', start);
        const std::size_t stop = next == std::string_view::npos ? path.size() : next;
        const std::string_view step = path.substr(start, stop - start);
        if (step == "..") {
            if (steps.empty()) return {};
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.emplace_back(step);
        }
        start = stop + 1;
    }
    std::string out;
    for (const std::string& step : steps) {
        if (!out.empty()) out += '/';
        out += step;
    }
    return out;
}

}  // namespace stubsmith
