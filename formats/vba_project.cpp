// Reading the dir stream and the PROJECT stream of a VBA project, and writing edited modules.
#include "formats/vba_project.h"

#include <algorithm>

#include "core/text.h"
#include "formats/ovba_compression.h"

namespace stubsmith {

namespace {

// A reader of the dir stream's little-endian records that names the record at fault.
class DirReader {
  public:
    explicit DirReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Offset() const { return pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    // The id of the next record, without taking it; 0xFFFF at the end.
    std::uint16_t PeekId() const {
        return pos_ + 2 <= bytes_.size() ? Get16(pos_) : static_cast<std::uint16_t>(0xFFFF);
    }

    Result<std::uint16_t> U16(std::string_view what) {
        if (pos_ + 2 > bytes_.size()) return Cut(what);
        const std::uint16_t v = Get16(pos_);
        pos_ += 2;
        return v;
    }
    Result<std::uint32_t> U32(std::string_view what) {
        if (pos_ + 4 > bytes_.size()) return Cut(what);
        const std::uint32_t v = Get16(pos_) | (static_cast<std::uint32_t>(Get16(pos_ + 2)) << 16);
        pos_ += 4;
        return v;
    }
    Result<std::string_view> Bytes(std::size_t count, std::string_view what) {
        if (count > bytes_.size() - pos_) return Cut(what);
        const std::string_view v = bytes_.substr(pos_, count);
        pos_ += count;
        return v;
    }
    // Takes the id `id`, refusing any other.
    Result<void> Expect(std::uint16_t id, std::string_view what) {
        const std::size_t at = pos_;
        Result<std::uint16_t> got = U16(what);
        if (!got.ok()) return got.error();
        if (*got != id) {
            return Error("the dir stream has record 0x" + Hex(*got) + " where " +
                         std::string(what) + " (0x" + Hex(id) + ") must stand, at byte " +
                         std::to_string(at));
        }
        return {};
    }
    // A record of id, a 4-byte size and that many bytes.
    Result<std::string_view> Sized(std::uint16_t id, std::string_view what) {
        if (Result<void> e = Expect(id, what); !e.ok()) return e.error();
        Result<std::uint32_t> size = U32(what);
        if (!size.ok()) return size.error();
        return Bytes(*size, what);
    }
    // A record of id and a size that must be `size`, then its bytes.
    Result<std::string_view> Fixed(std::uint16_t id, std::uint32_t size, std::string_view what) {
        const std::size_t at = pos_;
        Result<std::string_view> data = Sized(id, what);
        if (!data.ok()) return data.error();
        if (data->size() != size) return Inconsistent(what, at);
        return data;
    }
    Error Inconsistent(std::string_view what, std::size_t at) const {
        return Error("the dir stream's " + std::string(what) + " record at byte " +
                     std::to_string(at) + " has a size that disagrees with its record");
    }

    static std::string Hex(unsigned v) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string s(4, '0');
        for (int i = 3; i >= 0; --i, v >>= 4) s[i] = kDigits[v & 0xF];
        return s;
    }

  private:
    std::uint16_t Get16(std::size_t at) const {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                          (static_cast<unsigned char>(bytes_[at + 1]) << 8));
    }
    Error Cut(std::string_view what) const {
        return Error("the dir stream ends inside its " + std::string(what) + " record");
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

#define STUBSMITH_TRY(expr)                        \
    do {                                           \
        auto result_ = (expr);                     \
        if (!result_.ok()) return result_.error(); \
    } while (0)

std::uint32_t Le32(std::string_view b) {
    return static_cast<unsigned char>(b[0]) | (static_cast<unsigned char>(b[1]) << 8) |
           (static_cast<unsigned char>(b[2]) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[3])) << 24);
}

// A pair of records: the MBCS text under `id`, then its Unicode form under `unicodeId`.
Result<std::pair<std::string_view, std::string_view>> TextPair(DirReader& r, std::uint16_t id,
                                                               std::uint16_t unicodeId,
                                                               std::string_view what) {
    Result<std::string_view> text = r.Sized(id, what);
    if (!text.ok()) return text.error();
    Result<std::string_view> unicode = r.Sized(unicodeId, what);
    if (!unicode.ok()) return unicode.error();
    if (unicode->size() % 2 != 0) return r.Inconsistent(what, r.Offset());
    return std::make_pair(*text, *unicode);
}

// One REFERENCECONTROL record after its id: the twiddled part, an optional name, the extended
// part.
Result<void> ReferenceControl(DirReader& r) {
    const std::size_t at = r.Offset();
    Result<std::uint32_t> twiddled = r.U32("REFERENCECONTROL");
    if (!twiddled.ok()) return twiddled.error();
    Result<std::string_view> body = r.Bytes(*twiddled, "REFERENCECONTROL");
    if (!body.ok()) return body.error();
    if (body->size() < 4 || Le32(*body) + 10 != body->size()) {
        return r.Inconsistent("REFERENCECONTROL", at);
    }
    if (r.PeekId() == 0x0016) STUBSMITH_TRY(TextPair(r, 0x0016, 0x003E, "REFERENCENAME"));
    const std::size_t extendedAt = r.Offset();
    Result<std::string_view> extended = r.Sized(0x0030, "REFERENCECONTROL's extended part");
    if (!extended.ok()) return extended.error();
    // The extended libid, then reserved fields, the original type library and a cookie.
    if (extended->size() < 4 || Le32(*extended) + 30 != extended->size()) {
        return r.Inconsistent("REFERENCECONTROL", extendedAt);
    }
    return {};
}

}  // namespace

std::string_view VbaModuleKindName(VbaModuleKind kind) {
    switch (kind) {
        case VbaModuleKind::kStandard:
            return "standard";
        case VbaModuleKind::kClass:
            return "class";
        case VbaModuleKind::kDocument:
            return "document";
        case VbaModuleKind::kForm:
            return "form";
    }
    return "standard";
}

Result<VbaDirectory> ReadDirStream(std::string_view bytes) {
    VbaDirectory dir;
    DirReader r(bytes);
    // PROJECTINFORMATION.
    STUBSMITH_TRY(r.Fixed(0x0001, 4, "PROJECTSYSKIND"));
    if (r.PeekId() == 0x004A) STUBSMITH_TRY(r.Fixed(0x004A, 4, "PROJECTCOMPATVERSION"));
    STUBSMITH_TRY(r.Fixed(0x0002, 4, "PROJECTLCID"));
    STUBSMITH_TRY(r.Fixed(0x0014, 4, "PROJECTLCIDINVOKE"));
    {
        Result<std::string_view> codePage = r.Fixed(0x0003, 2, "PROJECTCODEPAGE");
        if (!codePage.ok()) return codePage.error();
        dir.codePage =
            static_cast<std::uint16_t>(static_cast<unsigned char>((*codePage)[0]) |
                                       (static_cast<unsigned char>((*codePage)[1]) << 8));
    }
    {
        const std::size_t at = r.Offset();
        Result<std::string_view> name = r.Sized(0x0004, "PROJECTNAME");
        if (!name.ok()) return name.error();
        if (name->empty() || name->size() > 128) return r.Inconsistent("PROJECTNAME", at);
        dir.projectName = std::string(*name);
    }
    STUBSMITH_TRY(TextPair(r, 0x0005, 0x0040, "PROJECTDOCSTRING"));
    // Both of its texts are in the code page: the second is no Unicode form.
    STUBSMITH_TRY(r.Sized(0x0006, "PROJECTHELPFILEPATH"));
    STUBSMITH_TRY(r.Sized(0x003D, "PROJECTHELPFILEPATH"));
    STUBSMITH_TRY(r.Fixed(0x0007, 4, "PROJECTHELPCONTEXT"));
    STUBSMITH_TRY(r.Fixed(0x0008, 4, "PROJECTLIBFLAGS"));
    {
        // PROJECTVERSION's size field is a reserved 4 followed by six bytes.
        const std::size_t at = r.Offset();
        STUBSMITH_TRY(r.Expect(0x0009, "PROJECTVERSION"));
        Result<std::uint32_t> reserved = r.U32("PROJECTVERSION");
        if (!reserved.ok()) return reserved.error();
        if (*reserved != 4) return r.Inconsistent("PROJECTVERSION", at);
        STUBSMITH_TRY(r.Bytes(6, "PROJECTVERSION"));
    }
    if (r.PeekId() == 0x000C) STUBSMITH_TRY(TextPair(r, 0x000C, 0x003C, "PROJECTCONSTANTS"));

    // PROJECTREFERENCES: each an optional name, then one reference.
    for (;;) {
        std::uint16_t id = r.PeekId();
        if (id == 0x000F) break;
        bool named = false;
        if (id == 0x0016) {
            STUBSMITH_TRY(TextPair(r, 0x0016, 0x003E, "REFERENCENAME"));
            named = true;
            id = r.PeekId();
        }
        const std::size_t at = r.Offset();
        if (id == 0x002F) {
            STUBSMITH_TRY(r.U16("REFERENCECONTROL"));
            STUBSMITH_TRY(ReferenceControl(r));
        } else if (id == 0x0033) {
            STUBSMITH_TRY(r.Sized(0x0033, "REFERENCEORIGINAL"));
            STUBSMITH_TRY(r.Expect(0x002F, "REFERENCECONTROL"));
            STUBSMITH_TRY(ReferenceControl(r));
        } else if (id == 0x000D) {
            Result<std::string_view> body = r.Sized(0x000D, "REFERENCEREGISTERED");
            if (!body.ok()) return body.error();
            if (body->size() < 4 || Le32(*body) + 10 != body->size()) {
                return r.Inconsistent("REFERENCEREGISTERED", at);
            }
        } else if (id == 0x000E) {
            Result<std::string_view> body = r.Sized(0x000E, "REFERENCEPROJECT");
            if (!body.ok()) return body.error();
            const std::string_view b = *body;
            if (b.size() < 4 || Le32(b) > b.size() - 4 || b.size() - 4 - Le32(b) < 4 ||
                Le32(b.substr(4 + Le32(b))) + 8 + Le32(b) + 6 != b.size()) {
                return r.Inconsistent("REFERENCEPROJECT", at);
            }
        } else {
            return Error("the dir stream has an unknown record 0x" + DirReader::Hex(id) +
                         (named ? " after a REFERENCENAME" : " among its references") +
                         ", at byte " + std::to_string(at));
        }
    }

    // PROJECTMODULES.
    std::uint16_t count = 0;
    {
        Result<std::string_view> modules = r.Fixed(0x000F, 2, "PROJECTMODULES");
        if (!modules.ok()) return modules.error();
        count = static_cast<std::uint16_t>(static_cast<unsigned char>((*modules)[0]) |
                                           (static_cast<unsigned char>((*modules)[1]) << 8));
    }
    STUBSMITH_TRY(r.Fixed(0x0013, 2, "PROJECTCOOKIE"));
    for (std::uint16_t m = 0; m < count; ++m) {
        VbaModule module;
        {
            const std::size_t at = r.Offset();
            Result<std::string_view> name = r.Sized(0x0019, "MODULENAME");
            if (!name.ok()) return name.error();
            if (name->empty()) return r.Inconsistent("MODULENAME", at);
            module.name = std::string(*name);
        }
        if (r.PeekId() == 0x0047) {
            const std::size_t at = r.Offset();
            Result<std::string_view> unicode = r.Sized(0x0047, "MODULENAMEUNICODE");
            if (!unicode.ok()) return unicode.error();
            if (unicode->size() % 2 != 0) return r.Inconsistent("MODULENAMEUNICODE", at);
        }
        {
            Result<std::pair<std::string_view, std::string_view>> stream =
                TextPair(r, 0x001A, 0x0032, "MODULESTREAMNAME");
            if (!stream.ok()) return stream.error();
            const std::string_view unicode = stream->second;
            for (std::size_t i = 0; i + 1 < unicode.size(); i += 2) {
                module.streamName.push_back(
                    static_cast<char16_t>(static_cast<unsigned char>(unicode[i]) |
                                          (static_cast<unsigned char>(unicode[i + 1]) << 8)));
            }
            // Without its Unicode form the name is read as ASCII, and only then.
            if (module.streamName.empty()) {
                for (const char c : stream->first) {
                    if (static_cast<unsigned char>(c) >= 0x80) {
                        return Error("module " + module.name +
                                     " names its stream without its Unicode form");
                    }
                    module.streamName.push_back(static_cast<char16_t>(c));
                }
            }
            if (module.streamName.empty() || module.streamName.size() > 31) {
                return Error("module " + module.name + " has a broken stream name");
            }
        }
        STUBSMITH_TRY(TextPair(r, 0x001C, 0x0048, "MODULEDOCSTRING"));
        {
            STUBSMITH_TRY(r.Expect(0x0031, "MODULEOFFSET"));
            const std::size_t at = r.Offset();
            Result<std::uint32_t> size = r.U32("MODULEOFFSET");
            if (!size.ok()) return size.error();
            if (*size != 4) return r.Inconsistent("MODULEOFFSET", at - 2);
            module.textOffsetAt = r.Offset();
            Result<std::uint32_t> offset = r.U32("MODULEOFFSET");
            if (!offset.ok()) return offset.error();
            module.textOffset = *offset;
        }
        STUBSMITH_TRY(r.Fixed(0x001E, 4, "MODULEHELPCONTEXT"));
        STUBSMITH_TRY(r.Fixed(0x002C, 2, "MODULECOOKIE"));
        {
            const std::size_t at = r.Offset();
            const std::uint16_t type = r.PeekId();
            if (type != 0x0021 && type != 0x0022) {
                return Error("the dir stream has record 0x" + DirReader::Hex(type) +
                             " where MODULETYPE must stand, at byte " + std::to_string(at));
            }
            STUBSMITH_TRY(r.U16("MODULETYPE"));
            STUBSMITH_TRY(r.U32("MODULETYPE"));
            // Told apart from the PROJECT stream: a 0x22 module is a class, document or form.
            module.kind = type == 0x0021 ? VbaModuleKind::kStandard : VbaModuleKind::kClass;
        }
        if (r.PeekId() == 0x0025) {
            STUBSMITH_TRY(r.U16("MODULEREADONLY"));
            STUBSMITH_TRY(r.U32("MODULEREADONLY"));
        }
        if (r.PeekId() == 0x0028) {
            STUBSMITH_TRY(r.U16("MODULEPRIVATE"));
            STUBSMITH_TRY(r.U32("MODULEPRIVATE"));
        }
        STUBSMITH_TRY(r.Expect(0x002B, "the module's terminator"));
        STUBSMITH_TRY(r.U32("the module's terminator"));
        for (const VbaModule& other : dir.modules) {
            if (EqualsIgnoringCase(other.name, module.name) ||
                CompareEntryNames(other.streamName, module.streamName) == 0) {
                return Error("the dir stream names module " + module.name + " twice");
            }
        }
        dir.modules.push_back(std::move(module));
    }
    STUBSMITH_TRY(r.Expect(0x0010, "the dir stream's terminator"));
    STUBSMITH_TRY(r.U32("the dir stream's terminator"));
    if (!r.AtEnd()) {
        return Error("the dir stream goes on after its terminator, at byte " +
                     std::to_string(r.Offset()));
    }
    dir.bytes = std::string(bytes);
    return dir;
}

Result<std::string> DecryptProjectValue(std::string_view hex) {
    std::string bytes;
    if (hex.size() % 2 != 0 || hex.size() < 16) return Error("a protection value of odd length");
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = hex[i + k];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                               : -1;
            if (digit < 0) return Error("a protection value that is not hexadecimal");
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<char>(value));
    }
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t seed = at(0);
    const std::uint8_t versionEnc = at(1);
    const std::uint8_t projKeyEnc = at(2);
    if ((seed ^ versionEnc) != 2) return Error("a protection value of an unknown version");
    const std::uint8_t projKey = seed ^ projKeyEnc;
    std::uint8_t unencrypted1 = projKey;
    std::uint8_t encrypted1 = projKeyEnc;
    std::uint8_t encrypted2 = versionEnc;
    std::size_t pos = 3;
    const auto next = [&]() -> std::uint8_t {
        const std::uint8_t byteEnc = at(pos++);
        const auto plain = static_cast<std::uint8_t>(
            byteEnc ^ static_cast<std::uint8_t>(encrypted2 + unencrypted1));
        encrypted2 = encrypted1;
        encrypted1 = byteEnc;
        unencrypted1 = plain;
        return plain;
    };
    const std::size_t ignored = (seed & 6) / 2;
    if (bytes.size() < 3 + ignored + 4) return Error("a protection value cut short");
    for (std::size_t i = 0; i < ignored; ++i) next();
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(next()) << (8 * i);
    if (length != bytes.size() - pos) return Error("a protection value of the wrong length");
    std::string data;
    while (pos < bytes.size()) data.push_back(static_cast<char>(next()));
    return data;
}

namespace {

// The value of `key="..."` among the PROJECT stream's properties (before its first section).
std::optional<std::string_view> QuotedProperty(std::string_view text, std::string_view key) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        if (line.starts_with("[")) break;
        if (line.size() > key.size() + 2 && EqualsIgnoringCase(line.substr(0, key.size()), key) &&
            line[key.size()] == '=' && line[key.size() + 1] == '"' && line.back() == '"') {
            return line.substr(key.size() + 2, line.size() - key.size() - 3);
        }
        pos = end;
        while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n')) ++pos;
    }
    return std::nullopt;
}

Result<VbaProtection> ReadProtection(std::string_view text) {
    VbaProtection protection;
    if (const std::optional<std::string_view> cmg = QuotedProperty(text, "CMG")) {
        Result<std::string> state = DecryptProjectValue(*cmg);
        if (!state.ok() || state->size() != 4) {
            return Error("the project's protection state cannot be read");
        }
        protection.state = Le32(*state);
    }
    if (const std::optional<std::string_view> dpb = QuotedProperty(text, "DPB")) {
        Result<std::string> password = DecryptProjectValue(*dpb);
        if (!password.ok() || password->empty()) {
            return Error("the project's password state cannot be read");
        }
        protection.password = !(password->size() == 1 && (*password)[0] == '\0');
    }
    if (const std::optional<std::string_view> gc = QuotedProperty(text, "GC")) {
        Result<std::string> visibility = DecryptProjectValue(*gc);
        if (!visibility.ok() || visibility->size() != 1) {
            return Error("the project's visibility state cannot be read");
        }
        protection.visible = static_cast<unsigned char>((*visibility)[0]) == 0xFF;
    }
    return protection;
}

// The kind the PROJECT stream gives the module named `name`: Document=NAME/&H..., Class=NAME,
// BaseClass=NAME (a designer: a form), Module=NAME.
std::optional<VbaModuleKind> KindInProject(std::string_view text, std::string_view name) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        if (line.starts_with("[")) break;
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view key = line.substr(0, equals);
            std::string_view value = line.substr(equals + 1);
            if (EqualsIgnoringCase(key, "Document")) {
                const std::size_t slash = value.rfind('/');
                if (slash != std::string_view::npos) value = value.substr(0, slash);
            }
            if (EqualsIgnoringCase(value, name)) {
                if (EqualsIgnoringCase(key, "Document")) return VbaModuleKind::kDocument;
                if (EqualsIgnoringCase(key, "Class")) return VbaModuleKind::kClass;
                if (EqualsIgnoringCase(key, "BaseClass")) return VbaModuleKind::kForm;
                if (EqualsIgnoringCase(key, "Module")) return VbaModuleKind::kStandard;
            }
        }
        pos = end;
        while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n')) ++pos;
    }
    return std::nullopt;
}

}  // namespace

Result<VbaProject> ReadVbaProject(const CompoundFile& file, std::size_t storage) {
    VbaProject project;
    project.projectStorage = storage;
    const std::optional<std::size_t> vba = file.Child(storage, u"VBA");
    if (!vba || file.entries[*vba].type != CompoundEntryType::kStorage) {
        return Error("the VBA project has no VBA storage");
    }
    project.vbaStorage = *vba;
    const std::optional<std::size_t> dir = file.Child(*vba, u"dir");
    if (!dir || file.entries[*dir].type != CompoundEntryType::kStream) {
        return Error("the VBA project has no dir stream");
    }
    Result<std::string> dirBytes = DecompressContainer(file.entries[*dir].data);
    if (!dirBytes.ok()) return Error("the dir stream cannot be read: " + dirBytes.error().message);
    Result<VbaDirectory> directory = ReadDirStream(*dirBytes);
    if (!directory.ok()) return directory.error();
    project.directory = std::move(*directory);
    const std::optional<std::size_t> projectStream = file.Child(storage, u"PROJECT");
    if (!projectStream || file.entries[*projectStream].type != CompoundEntryType::kStream) {
        return Error("the VBA project has no PROJECT stream");
    }
    project.projectText = file.entries[*projectStream].data;
    Result<VbaProtection> protection = ReadProtection(project.projectText);
    if (!protection.ok()) return protection.error();
    project.protection = *protection;
    if (!file.Child(*vba, u"_VBA_PROJECT"))
        return Error("the VBA project has no _VBA_PROJECT stream");
    for (VbaModule& module : project.directory.modules) {
        if (module.kind != VbaModuleKind::kStandard) {
            const std::optional<VbaModuleKind> kind =
                KindInProject(project.projectText, module.name);
            if (!kind || *kind == VbaModuleKind::kStandard) {
                return Error("the PROJECT stream does not say what module " + module.name + " is");
            }
            module.kind = *kind;
        }
        const std::optional<std::size_t> stream = file.Child(*vba, module.streamName);
        if (!stream || file.entries[*stream].type != CompoundEntryType::kStream) {
            return Error("the stream of module " + module.name + " is missing");
        }
        if (module.textOffset >= file.entries[*stream].data.size()) {
            return Error("the source of module " + module.name + " lies past its stream's end");
        }
    }
    return project;
}

Result<std::string> ReadModuleSource(const CompoundFile& file, const VbaProject& project,
                                     std::size_t index) {
    const VbaModule& module = project.directory.modules[index];
    const std::optional<std::size_t> stream = file.Child(project.vbaStorage, module.streamName);
    if (!stream) return Error("the stream of module " + module.name + " is missing");
    const std::string& data = file.entries[*stream].data;
    if (module.textOffset >= data.size()) {
        return Error("the source of module " + module.name + " lies past its stream's end");
    }
    Result<std::string> source =
        DecompressContainer(std::string_view(data).substr(module.textOffset));
    if (!source.ok()) {
        return Error("the source of module " + module.name +
                     " cannot be read: " + source.error().message);
    }
    return source;
}

void WriteModuleSources(CompoundFile& file, VbaProject& project,
                        const std::vector<std::pair<std::size_t, std::string>>& sources) {
    std::string& dir = project.directory.bytes;
    for (const auto& [index, source] : sources) {
        VbaModule& module = project.directory.modules[index];
        const std::optional<std::size_t> stream = file.Child(project.vbaStorage, module.streamName);
        if (!stream) continue;
        file.entries[*stream].data = CompressContainer(source);
        module.textOffset = 0;
        for (int i = 0; i < 4; ++i) dir[module.textOffsetAt + i] = '\0';
    }
    if (const std::optional<std::size_t> dirStream = file.Child(project.vbaStorage, u"dir")) {
        file.entries[*dirStream].data = CompressContainer(dir);
    }
    if (const std::optional<std::size_t> vbaProject =
            file.Child(project.vbaStorage, u"_VBA_PROJECT")) {
        std::string& data = file.entries[*vbaProject].data;
        // Reserved3 is undefined and ignored: what the file had is kept.
        std::string reserved3 = data.size() >= 7 ? data.substr(5, 2) : std::string("\x00\x00", 2);
        data = std::string("\xCC\x61\xFF\xFF\x00", 5) + reserved3;
    }
    // The compiled caches of the modules, which the new version number makes stale.
    std::vector<std::size_t>& children = file.entries[project.vbaStorage].children;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&](std::size_t child) {
                                      const std::u16string& name = file.entries[child].name;
                                      return name.size() >= 6 &&
                                             CompareEntryNames(name.substr(0, 6), u"__SRP_") == 0;
                                  }),
                   children.end());
}

}  // namespace stubsmith
