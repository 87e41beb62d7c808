// Reading and writing the VBA project of an Office document.
#include "formats/office_document.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/text.h"
#include "formats/opc_package.h"
#include "system/code_page.h"

namespace stubsmith {

namespace {

constexpr std::size_t kPartLimit = 256 * 1024 * 1024;
constexpr std::string_view kOfficeDocumentType = "/officeDocument";
constexpr std::string_view kVbaProjectType =
    "http://schemas.microsoft.com/office/2006/relationships/vbaProject";

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           EqualsIgnoringCase(text.substr(text.size() - end.size()), end);
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (EqualsIgnoringCase(text.substr(i, part.size()), part)) return true;
    }
    return false;
}

// The relationships of `part` in the package; none when it has no relationship part.
Result<std::vector<Relationship>> RelationshipsOf(const ZipArchive& archive, std::string_view part,
                                                  const ZipEntry** entry = nullptr) {
    const std::string name = RelationshipsPartOf(part);
    const ZipEntry* found = archive.Find(name);
    if (entry != nullptr) *entry = found;
    if (found == nullptr) return std::vector<Relationship>{};
    Result<std::string> xml = ReadZipEntry(archive, *found, kPartLimit);
    if (!xml.ok()) return xml.error();
    Result<std::vector<Relationship>> relationships = ReadRelationships(*xml);
    if (!relationships.ok()) {
        return Error("the relationship part " + name +
                     " cannot be read: " + relationships.error().message);
    }
    return relationships;
}

// Whether a BIFF8 workbook stream says it is encrypted: a FILEPASS record among the records of
// its first substream.
bool WorkbookEncrypted(std::string_view stream) {
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const unsigned type = static_cast<unsigned char>(stream[at]) |
                              (static_cast<unsigned char>(stream[at + 1]) << 8);
        const unsigned length = static_cast<unsigned char>(stream[at + 2]) |
                                (static_cast<unsigned char>(stream[at + 3]) << 8);
        if (type == 0x002F) return true;   // FILEPASS
        if (type == 0x000A) return false;  // EOF of the globals
        at += 4 + length;
    }
    return false;
}

void FindSignatureStreams(const CompoundFile& file, std::vector<std::size_t>& out) {
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        const std::u16string& name = file.entries[i].name;
        if (file.entries[i].type == CompoundEntryType::kStream && name.size() > 1 &&
            name[0] == 0x05 && CompareEntryNames(name.substr(1, 16), u"DigitalSignature") == 0) {
            out.push_back(i);
        }
    }
}

Result<void> ReadLegacy(std::string_view bytes, OfficeDocument& document) {
    Result<CompoundFile> file = ReadCompoundFile(bytes);
    if (!file.ok()) return Error("the document cannot be read: " + file.error().message);
    document.file = std::move(*file);
    const CompoundFile& cf = document.file;
    if (cf.Child(0, u"EncryptedPackage") || cf.Child(0, u"EncryptionInfo")) {
        return Error("the document is encrypted (it needs a password to open)");
    }
    if (cf.Child(0, u"PowerPoint Document")) {
        return Error(
            "binary presentations (.ppt) keep their VBA project inside the presentation "
            "stream; they are not read here");
    }
    std::optional<std::size_t> storage;
    if (const std::optional<std::size_t> workbook =
            cf.Child(0, u"Workbook") ? cf.Child(0, u"Workbook") : cf.Child(0, u"Book")) {
        if (WorkbookEncrypted(cf.entries[*workbook].data)) {
            return Error("the document is encrypted (it needs a password to open)");
        }
        storage = cf.Child(0, u"_VBA_PROJECT_CUR");
    } else if (const std::optional<std::size_t> word = cf.Child(0, u"WordDocument")) {
        const std::string& fib = cf.entries[*word].data;
        // The file information block's flags: fEncrypted is bit 8 of the word at offset 10.
        if (fib.size() >= 12 && (static_cast<unsigned char>(fib[11]) & 0x01) != 0) {
            return Error("the document is encrypted (it needs a password to open)");
        }
        storage = cf.Child(0, u"Macros");
    } else if (cf.Child(0, u"VBA") && cf.Child(0, u"PROJECT")) {
        storage = 0;  // a project on its own, as a package's part holds it
    }
    if (!storage || cf.entries[*storage].type == CompoundEntryType::kStream) {
        return Error("the document holds no VBA project");
    }
    Result<VbaProject> project = ReadVbaProject(cf, *storage);
    if (!project.ok()) return project.error();
    document.project = std::move(*project);
    FindSignatureStreams(cf, document.signatureStreams);
    return {};
}

Result<void> ReadPackage(std::string_view bytes, OfficeDocument& document) {
    document.package = true;
    Result<ZipArchive> archive = ReadZipArchive(bytes);
    if (!archive.ok()) return Error("the package cannot be read: " + archive.error().message);
    document.archive = std::move(*archive);
    const ZipArchive& zip = document.archive;
    Result<std::vector<Relationship>> root = RelationshipsOf(zip, "");
    if (!root.ok()) return root.error();
    std::optional<std::string> main;
    for (const Relationship& r : *root) {
        if (!r.external && EndsWithIgnoringCase(r.type, kOfficeDocumentType)) {
            if (main) return Error("the package names two main parts");
            main = ResolveRelationshipTarget("", r.target);
        }
    }
    if (!main || main->empty()) return Error("the package has no main part");
    Result<std::vector<Relationship>> ofMain = RelationshipsOf(zip, *main);
    if (!ofMain.ok()) return ofMain.error();
    std::optional<std::string> projectPart;
    for (const Relationship& r : *ofMain) {
        if (!r.external && EqualsIgnoringCase(r.type, kVbaProjectType)) {
            if (projectPart) return Error("the package names two VBA projects");
            projectPart = ResolveRelationshipTarget(*main, r.target);
        }
    }
    if (!projectPart) return Error("the document holds no VBA project");
    const ZipEntry* entry = zip.Find(*projectPart);
    if (entry == nullptr) return Error("the VBA project part " + *projectPart + " is missing");
    document.projectPart = *projectPart;
    document.projectEntry = static_cast<std::size_t>(entry - zip.entries.data());
    const ZipEntry* relationshipsEntry = nullptr;
    Result<std::vector<Relationship>> ofProject =
        RelationshipsOf(zip, *projectPart, &relationshipsEntry);
    if (!ofProject.ok()) return ofProject.error();
    if (relationshipsEntry != nullptr) {
        document.projectRelationshipsEntry =
            static_cast<std::size_t>(relationshipsEntry - zip.entries.data());
    }
    for (const Relationship& r : *ofProject) {
        if (!ContainsIgnoringCase(r.type, "signature")) continue;
        const ZipEntry* signature =
            r.external ? nullptr : zip.Find(ResolveRelationshipTarget(*projectPart, r.target));
        if (signature == nullptr) return Error("the VBA project's signature part is missing");
        document.signatureEntries.push_back(
            static_cast<std::size_t>(signature - zip.entries.data()));
    }
    Result<std::string> part = ReadZipEntry(zip, *entry, kPartLimit);
    if (!part.ok()) return part.error();
    Result<CompoundFile> file = ReadCompoundFile(*part);
    if (!file.ok()) return Error("the VBA project part cannot be read: " + file.error().message);
    document.file = std::move(*file);
    Result<VbaProject> project = ReadVbaProject(document.file, 0);
    if (!project.ok()) return project.error();
    document.project = std::move(*project);
    FindSignatureStreams(document.file, document.signatureStreams);
    return {};
}

// Removes the elements at the byte ranges from an XML text.
std::string WithoutRanges(std::string_view xml,
                          std::vector<std::pair<std::size_t, std::size_t>> ranges) {
    std::sort(ranges.begin(), ranges.end());
    std::string out;
    std::size_t at = 0;
    for (const auto& [begin, end] : ranges) {
        out.append(xml.substr(at, begin - at));
        at = end;
    }
    out.append(xml.substr(at));
    return out;
}

}  // namespace

bool OfficeDocument::Signed() const {
    return !signatureEntries.empty() || !signatureStreams.empty();
}

Result<OfficeDocument> ReadOfficeDocument(std::string_view bytes) {
    OfficeDocument document;
    if (IsCompoundFile(bytes)) {
        if (Result<void> read = ReadLegacy(bytes, document); !read.ok()) return read.error();
    } else if (bytes.starts_with("PK\x03\x04")) {
        if (Result<void> read = ReadPackage(bytes, document); !read.ok()) return read.error();
    } else {
        return Error("not an Office document: neither a package nor a compound file");
    }
    return document;
}

Result<void> CheckDocumentWritable(const OfficeDocument& document, bool removeSignature) {
    const VbaProtection& protection = document.project.protection;
    if (protection.Locked()) {
        return Error(std::string("the VBA project is ") +
                     (protection.password ? "protected by a password" : "locked") +
                     "; unlock it in the application first");
    }
    if (document.Signed() && !removeSignature) {
        return Error(
            "the VBA project is signed, and a change would break its signature; "
            "--remove-signature writes it without the signature");
    }
    if (!CodePageSupported(document.project.directory.codePage)) {
        return Error("the VBA project's code page " +
                     std::to_string(document.project.directory.codePage) +
                     " cannot be converted here");
    }
    return {};
}

Result<std::string> DocumentModuleSource(const OfficeDocument& document, std::size_t module) {
    return ReadModuleSource(document.file, document.project, module);
}

Result<std::string> WriteOfficeDocument(
    OfficeDocument& document, const std::vector<std::pair<std::size_t, std::string>>& sources,
    bool removeSignature) {
    WriteModuleSources(document.file, document.project, sources);
    if (removeSignature && !document.signatureStreams.empty()) {
        const std::set<std::size_t> drop(document.signatureStreams.begin(),
                                         document.signatureStreams.end());
        for (CompoundEntry& entry : document.file.entries) {
            std::erase_if(entry.children, [&](std::size_t child) { return drop.count(child) > 0; });
        }
    }
    std::string project = WriteCompoundFile(document.file);
    if (!document.package) return project;

    const ZipArchive& zip = document.archive;
    std::map<std::size_t, std::string> replaced;
    replaced[document.projectEntry] = std::move(project);
    std::set<std::size_t> removed;
    if (removeSignature && !document.signatureEntries.empty()) {
        removed.insert(document.signatureEntries.begin(), document.signatureEntries.end());
        // The project part's relationships without those to the signatures; the part goes
        // when nothing else is left in it.
        const std::size_t relsIndex = *document.projectRelationshipsEntry;
        Result<std::string> rels = ReadZipEntry(zip, zip.entries[relsIndex], kPartLimit);
        if (!rels.ok()) return rels.error();
        Result<std::vector<Relationship>> relationships = ReadRelationships(*rels);
        if (!relationships.ok()) return relationships.error();
        std::vector<std::pair<std::size_t, std::size_t>> cut;
        for (const Relationship& r : *relationships) {
            if (ContainsIgnoringCase(r.type, "signature")) cut.emplace_back(r.begin, r.end);
        }
        if (cut.size() == relationships->size()) {
            removed.insert(relsIndex);
        } else {
            replaced[relsIndex] = WithoutRanges(*rels, cut);
        }
        // The content types of the parts that went.
        const ZipEntry* types = zip.Find("[Content_Types].xml");
        if (types == nullptr) return Error("the package has no [Content_Types].xml");
        Result<std::string> typesXml = ReadZipEntry(zip, *types, kPartLimit);
        if (!typesXml.ok()) return typesXml.error();
        Result<std::vector<XmlTag>> tags = ReadXmlStartTags(*typesXml);
        if (!tags.ok()) return Error("[Content_Types].xml cannot be read: " + tags.error().message);
        std::vector<std::pair<std::size_t, std::size_t>> overrides;
        for (const XmlTag& tag : *tags) {
            if (tag.depth != 1 || tag.name != "Override" || !tag.empty) continue;
            const std::optional<std::string_view> partName = tag.Attribute("PartName");
            if (!partName) continue;
            for (const std::size_t gone : removed) {
                if (EqualsIgnoringCase("/" + zip.entries[gone].name, *partName)) {
                    overrides.emplace_back(tag.begin, tag.end);
                }
            }
        }
        replaced[static_cast<std::size_t>(types - zip.entries.data())] =
            WithoutRanges(*typesXml, overrides);
    }
    return WriteZipArchive(zip, replaced, removed);
}

}  // namespace stubsmith
