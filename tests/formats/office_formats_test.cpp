// Tests of the Office formats: the VBA compression, the compound file, the dir stream, the
// package, over real documents that other people's programs wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "formats/compound_file.h"
#include "formats/office_document.h"
#include "formats/opc_package.h"
#include "formats/ovba_compression.h"
#include "formats/vba_project.h"
#include "formats/zip_archive.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = STUBSMITH_OFFICE_FIXTURES;

std::string ReadFixture(const std::string& name) {
    std::ifstream in(kFixtures / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every document of the fixtures that holds a VBA project.
std::vector<std::string> Documents() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(kFixtures, ec)) {
        if (entry.path().extension() != ".md") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

#define SKIP_WITHOUT_FIXTURES()                                                  \
    if (!fs::is_directory(kFixtures)) {                                          \
        GTEST_SKIP() << "the Office fixtures are not at " << kFixtures.string(); \
    }

// ---------------------------------------------------------------------------------------------
// The compression.

std::string Repeated(std::string_view piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

TEST(OvbaCompressionTest, TextsRoundTripExactly) {
    std::mt19937 random(7);
    std::string words;
    static constexpr const char* kWords[] = {"Dim ", "As ",  "Long", "\r\n", "End Sub", "    ",
                                             "If ",  "Then", "x",    "=",    "1"};
    while (words.size() < 20000) words += kWords[random() % std::size(kWords)];
    struct Row {
        const char* name;
        std::string text;
    };
    const Row rows[] = {
        {"empty", ""},
        {"one byte", "A"},
        {"a run", std::string(5000, 'a')},
        {"exactly one chunk", std::string(4096, 'b')},
        {"one chunk and one byte", std::string(4097, 'c')},
        {"words", words},
        {"words cut at a chunk", words.substr(0, 8192)},
        {"a repeating pattern", Repeated("abcabd", 3000)},
    };
    for (const Row& row : rows) {
        const std::string compressed = CompressContainer(row.text);
        const Result<std::string> back = DecompressContainer(compressed);
        ASSERT_TRUE(back.ok()) << row.name << ": " << back.error().Describe();
        EXPECT_EQ(*back, row.text) << row.name;
        EXPECT_EQ(CompressContainer(row.text), compressed) << row.name << ": not deterministic";
        if (row.text.size() > 1000) {
            EXPECT_LT(compressed.size(), row.text.size()) << row.name;
        }
    }
}

TEST(OvbaCompressionTest, RandomBytesComeBackWithRawChunksPadded) {
    std::mt19937 random(11);
    for (const std::size_t size : {1u, 100u, 4095u, 4096u, 9000u, 12288u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        const Result<std::string> back = DecompressContainer(CompressContainer(bytes));
        ASSERT_TRUE(back.ok()) << size;
        // A chunk that does not shrink is stored raw, and a raw chunk holds 4096 bytes.
        ASSERT_GE(back->size(), bytes.size()) << size;
        EXPECT_EQ(back->substr(0, size), bytes) << size;
        EXPECT_EQ(back->find_first_not_of('\0', size), std::string::npos) << size;
    }
}

TEST(OvbaCompressionTest, RefusesWhatNoWriterMakes) {
    struct Row {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Row rows[] = {
        {"no signature", std::string("\x02\x00\xB0", 3), "signature"},
        {"empty", "", "signature"},
        {"a cut header", std::string("\x01\x00", 2), "cut chunk header"},
        {"a header without its signature", std::string("\x01\x00\x80\x00", 4), "signature"},
        {"a chunk past the end", std::string("\x01\x10\xB0\x00", 4), "past the end"},
        {"a copy before the chunk", std::string("\x01\x02\xB0\x01\x00\x00", 6), "before its chunk"},
        {"a raw chunk too short",
         std::string("\x01\x03\x30"
                     "ABCD",
                     7),
         "raw chunk"},
    };
    for (const Row& row : rows) {
        const Result<std::string> result = DecompressContainer(row.bytes);
        ASSERT_FALSE(result.ok()) << row.name;
        EXPECT_NE(result.error().message.find(row.message), std::string::npos)
            << row.name << ": " << result.error().message;
    }
}

TEST(OvbaCompressionTest, EveryModuleOfEveryFixtureRoundTrips) {
    SKIP_WITHOUT_FIXTURES();
    int modules = 0;
    for (const std::string& name : Documents()) {
        const std::string bytes = ReadFixture(name);
        const Result<OfficeDocument> document = ReadOfficeDocument(bytes);
        ASSERT_TRUE(document.ok()) << name << ": " << document.error().Describe();
        for (std::size_t i = 0; i < document->project.directory.modules.size(); ++i) {
            const Result<std::string> source = DocumentModuleSource(*document, i);
            ASSERT_TRUE(source.ok()) << name << ": " << source.error().Describe();
            EXPECT_EQ(DecompressContainer(CompressContainer(*source)).value(), *source) << name;
            ++modules;
        }
    }
    EXPECT_EQ(modules, 108);
}

// ---------------------------------------------------------------------------------------------
// The compound file.

void ExpectSameTree(const CompoundFile& a, std::size_t ai, const CompoundFile& b, std::size_t bi,
                    const std::string& where) {
    const CompoundEntry& x = a.entries[ai];
    const CompoundEntry& y = b.entries[bi];
    EXPECT_TRUE(x.name == y.name) << where;
    EXPECT_EQ(x.type, y.type) << where;
    EXPECT_EQ(x.classId, y.classId) << where;
    EXPECT_EQ(x.stateBits, y.stateBits) << where;
    EXPECT_EQ(x.created, y.created) << where;
    EXPECT_EQ(x.modified, y.modified) << where;
    EXPECT_TRUE(x.data == y.data) << where;
    ASSERT_EQ(x.children.size(), y.children.size()) << where;
    for (std::size_t i = 0; i < x.children.size(); ++i) {
        ExpectSameTree(a, x.children[i], b, y.children[i], where + "/" + std::to_string(i));
    }
}

TEST(CompoundFileTest, RewritingKeepsEveryStreamAndStorage) {
    SKIP_WITHOUT_FIXTURES();
    for (const std::string& name : Documents()) {
        const std::string bytes = ReadFixture(name);
        const Result<OfficeDocument> document = ReadOfficeDocument(bytes);
        ASSERT_TRUE(document.ok()) << name;
        for (const std::uint16_t version : {std::uint16_t{3}, std::uint16_t{4}}) {
            CompoundFile file = document->file;
            file.majorVersion = version;
            const std::string written = WriteCompoundFile(file);
            const Result<CompoundFile> again = ReadCompoundFile(written);
            ASSERT_TRUE(again.ok()) << name << " v" << version << ": " << again.error().Describe();
            EXPECT_EQ(again->majorVersion, version);
            ExpectSameTree(document->file, 0, *again, 0, name);
            EXPECT_EQ(WriteCompoundFile(*again), written) << name << ": not deterministic";
        }
    }
}

TEST(CompoundFileTest, StreamsCrossTheMiniStreamThresholdBothWays) {
    CompoundFile file;
    file.entries.resize(4);
    file.entries[0].type = CompoundEntryType::kRoot;
    file.entries[0].name = u"Root Entry";
    file.entries[0].children = {1, 2, 3};
    file.entries[1].name = u"a";
    file.entries[1].data = std::string(4095, 'x');
    file.entries[2].name = u"bb";
    file.entries[2].data = std::string(4096, 'y');
    file.entries[3].name = u"ccc";
    file.entries[3].data = std::string(200000, 'z');  // a FAT of several sectors
    for (int round = 0; round < 2; ++round) {
        const Result<CompoundFile> again = ReadCompoundFile(WriteCompoundFile(file));
        ASSERT_TRUE(again.ok()) << again.error().Describe();
        ExpectSameTree(file, 0, *again, 0, "round " + std::to_string(round));
        std::swap(file.entries[1].data, file.entries[2].data);
    }
}

TEST(CompoundFileTest, ManyEntriesAndALargeFileNeedTheDifat) {
    CompoundFile file;
    file.entries.resize(1);
    file.entries[0].type = CompoundEntryType::kRoot;
    file.entries[0].name = u"Root Entry";
    // 109 FAT sectors of 512 bytes cover 7 MB; more needs DIFAT sectors.
    for (int i = 0; i < 40; ++i) {
        CompoundEntry stream;
        stream.name = AsciiName("S" + std::to_string(i));
        stream.data = std::string(i % 2 ? 400000 : 100, static_cast<char>('a' + i % 26));
        file.entries[0].children.push_back(file.entries.size());
        file.entries.push_back(std::move(stream));
    }
    std::sort(file.entries[0].children.begin(), file.entries[0].children.end(),
              [&](std::size_t a, std::size_t b) {
                  return CompareEntryNames(file.entries[a].name, file.entries[b].name) < 0;
              });
    const std::string written = WriteCompoundFile(file);
    EXPECT_GT(written.size(), 109u * 128u * 512u);
    const Result<CompoundFile> again = ReadCompoundFile(written);
    ASSERT_TRUE(again.ok()) << again.error().Describe();
    ExpectSameTree(file, 0, *again, 0, "root");
}

TEST(CompoundFileTest, RefusesBrokenFiles) {
    SKIP_WITHOUT_FIXTURES();
    const std::string good = ReadFixture("poi-simplemacro.xls");
    const auto with = [&](std::size_t at, std::string_view bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"too short", good.substr(0, 100)},
        {"no signature", with(0, "XXXX")},
        {"an unknown version", with(0x1A, std::string("\x05\x00", 2))},
        {"a wrong sector size", with(0x1E, std::string("\x0A\x00", 2))},
        {"a directory outside the file", with(0x30, std::string("\x00\x00\x01\x00", 4))},
        {"too many FAT sectors", with(0x2C, std::string("\xFF\xFF\x00\x00", 4))},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(ReadCompoundFile(row.bytes).ok()) << row.name;
    }
}

// ---------------------------------------------------------------------------------------------
// The dir stream and the project.

std::string DirOf(const std::string& fixture) {
    const std::string bytes = ReadFixture(fixture);
    const Result<OfficeDocument> document = ReadOfficeDocument(bytes);
    return document.ok() ? document->project.directory.bytes : std::string();
}

TEST(DirStreamTest, ReadsTheRecordsOfEveryFixture) {
    SKIP_WITHOUT_FIXTURES();
    struct Row {
        const char* fixture;
        std::uint16_t codePage;
        std::size_t modules;
    };
    const Row rows[] = {
        {"battleship.xlsm", 1251, 37},  {"calamine-cp932.xlsm", 932, 5},
        {"poi-cyrillic.docm", 1251, 2}, {"poi-spanish.xls", 1252, 5},
        {"vbaweb-blank.xlsm", 1252, 8}, {"poi-simplemacro.pptm", 1252, 1},
    };
    for (const Row& row : rows) {
        const Result<VbaDirectory> dir = ReadDirStream(DirOf(row.fixture));
        ASSERT_TRUE(dir.ok()) << row.fixture << ": " << dir.error().Describe();
        EXPECT_EQ(dir->codePage, row.codePage) << row.fixture;
        EXPECT_EQ(dir->modules.size(), row.modules) << row.fixture;
    }
}

TEST(DirStreamTest, RefusesUnknownAndInconsistentRecords) {
    SKIP_WITHOUT_FIXTURES();
    const std::string dir = DirOf("poi-simplemacro.xlsm");
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(ReadDirStream(dir).ok());
    const std::size_t modules = dir.find(std::string("\x0F\x00\x02\x00\x00\x00", 6));
    ASSERT_NE(modules, std::string::npos);
    struct Row {
        const char* name;
        std::string bytes;
        const char* message;
    };
    std::string unknownReference = dir;
    unknownReference.insert(modules, std::string("\x77\x00\x00\x00\x00\x00", 6));
    std::string wrongSize = dir;
    wrongSize[2] = 5;  // PROJECTSYSKIND's size
    std::string trailing = dir + "x";
    std::string noTerminator = dir.substr(0, dir.size() - 6);
    std::string twice = dir;
    const Row rows[] = {
        {"an unknown record among the references", unknownReference, "unknown record 0x0077"},
        {"a size that disagrees", wrongSize, "PROJECTSYSKIND"},
        {"bytes after the terminator", trailing, "after its terminator"},
        {"no terminator", noTerminator, "ends inside"},
        {"cut in the middle", dir.substr(0, dir.size() / 2), "dir stream"},
    };
    for (const Row& row : rows) {
        const Result<VbaDirectory> result = ReadDirStream(row.bytes);
        ASSERT_FALSE(result.ok()) << row.name;
        EXPECT_NE(result.error().message.find(row.message), std::string::npos)
            << row.name << ": " << result.error().message;
    }
}

TEST(VbaProjectTest, KindsProtectionAndSignaturesOfTheFixtures) {
    SKIP_WITHOUT_FIXTURES();
    struct Row {
        const char* fixture;
        const char* module;
        VbaModuleKind kind;
        bool locked;
        bool isSigned;
    };
    const Row rows[] = {
        {"progressbar-demo.xlsm", "ProgressForm", VbaModuleKind::kForm, false, false},
        {"progressbar-demo.xlsm", "ProgressBar", VbaModuleKind::kClass, false, false},
        {"battleship.xlsm", "GameSheet", VbaModuleKind::kDocument, false, false},
        {"poi-simplemacro.doc", "Module1", VbaModuleKind::kStandard, false, false},
        {"oletools-forms.docm", "UserFormTEST1", VbaModuleKind::kForm, false, false},
        {"xlwings-locked.xlam", "Main", VbaModuleKind::kStandard, true, false},
        {"xlsxwriter-signed.xlsm", "Module1", VbaModuleKind::kStandard, false, true},
    };
    for (const Row& row : rows) {
        const std::string bytes = ReadFixture(row.fixture);
        const Result<OfficeDocument> document = ReadOfficeDocument(bytes);
        ASSERT_TRUE(document.ok()) << row.fixture;
        bool found = false;
        for (const VbaModule& module : document->project.directory.modules) {
            if (module.name != row.module) continue;
            found = true;
            EXPECT_EQ(module.kind, row.kind) << row.fixture << " " << row.module;
        }
        EXPECT_TRUE(found) << row.fixture << " " << row.module;
        EXPECT_EQ(document->project.protection.Locked(), row.locked) << row.fixture;
        EXPECT_EQ(document->Signed(), row.isSigned) << row.fixture;
        EXPECT_EQ(CheckDocumentWritable(*document, false).ok(), !row.locked && !row.isSigned)
            << row.fixture;
    }
}

TEST(VbaProjectTest, ProtectionValuesDecrypt) {
    // The example of the format's description: an unprotected, visible project.
    struct Row {
        const char* hex;
        std::string data;
    };
    const Row rows[] = {
        {"0705D8E3D8EDDBF1DBF1DBF1DBF1", std::string(4, '\0')},
        {"0E0CD1ECDFF4E7F5E7F5E7", std::string(1, '\0')},
        {"1517CAF1D6F9D7F9D706", std::string(1, '\xFF')},
    };
    for (const Row& row : rows) {
        const Result<std::string> data = DecryptProjectValue(row.hex);
        ASSERT_TRUE(data.ok()) << row.hex << ": " << data.error().Describe();
        EXPECT_EQ(*data, row.data) << row.hex;
    }
    EXPECT_FALSE(DecryptProjectValue("0705D8E3D8EDDBF1DBF1DBF1DB").ok());  // cut
    EXPECT_FALSE(DecryptProjectValue("ZZ05D8E3D8EDDBF1DBF1DBF1DBF1").ok());
}

TEST(VbaProjectTest, AnEditIsStoredAsSourceOnlyWithTheCachesDropped) {
    SKIP_WITHOUT_FIXTURES();
    const std::string bytes = ReadFixture("vbaweb-blank.xlsm");
    Result<OfficeDocument> document = ReadOfficeDocument(bytes);
    ASSERT_TRUE(document.ok());
    const std::size_t edited = 6;  // WebHelpers
    ASSERT_EQ(document->project.directory.modules[edited].name, "WebHelpers");
    const std::string before = DocumentModuleSource(*document, edited).value();
    std::vector<std::string> others;
    for (std::size_t i = 0; i < document->project.directory.modules.size(); ++i) {
        others.push_back(DocumentModuleSource(*document, i).value());
    }
    const std::string source = before + "Sub Added()\r\nEnd Sub\r\n";
    const Result<std::string> written = WriteOfficeDocument(*document, {{edited, source}}, false);
    ASSERT_TRUE(written.ok());
    const Result<OfficeDocument> again = ReadOfficeDocument(*written);
    ASSERT_TRUE(again.ok()) << again.error().Describe();
    for (std::size_t i = 0; i < others.size(); ++i) {
        EXPECT_EQ(DocumentModuleSource(*again, i).value(), i == edited ? source : others[i]) << i;
        EXPECT_EQ(again->project.directory.modules[i].textOffset,
                  i == edited ? 0u : document->project.directory.modules[i].textOffset);
    }
    const CompoundFile& file = again->file;
    const std::size_t vba = again->project.vbaStorage;
    const std::string& versioned = file.entries[*file.Child(vba, u"_VBA_PROJECT")].data;
    ASSERT_EQ(versioned.size(), 7u);
    EXPECT_EQ(versioned.substr(0, 5), std::string("\xCC\x61\xFF\xFF\x00", 5));
    for (const std::size_t child : file.entries[vba].children) {
        EXPECT_NE(file.entries[child].name.substr(0, 6), u"__SRP_");
    }
    // The module stream holds the compressed source alone.
    const std::u16string& stream = again->project.directory.modules[edited].streamName;
    EXPECT_EQ(file.entries[*file.Child(vba, stream)].data, CompressContainer(source));
}

// ---------------------------------------------------------------------------------------------
// The package.

TEST(PackageTest, ANoChangeRewriteKeepsEveryOtherPartByteForByte) {
    SKIP_WITHOUT_FIXTURES();
    for (const std::string& name : Documents()) {
        const std::string bytes = ReadFixture(name);
        Result<OfficeDocument> document = ReadOfficeDocument(bytes);
        ASSERT_TRUE(document.ok()) << name;
        if (!document->package) continue;
        const Result<std::string> written = WriteOfficeDocument(*document, {}, false);
        ASSERT_TRUE(written.ok()) << name;
        const Result<ZipArchive> before = ReadZipArchive(bytes);
        const Result<ZipArchive> after = ReadZipArchive(*written);
        ASSERT_TRUE(before.ok() && after.ok()) << name;
        ASSERT_EQ(before->entries.size(), after->entries.size()) << name;
        for (std::size_t i = 0; i < before->entries.size(); ++i) {
            const ZipEntry& a = before->entries[i];
            const ZipEntry& b = after->entries[i];
            EXPECT_EQ(a.name, b.name) << name;
            if (a.name == document->projectPart) continue;
            // The local record (header, data, descriptor) and the central record are the same
            // bytes; only the offset in the central record may move.
            EXPECT_EQ(
                bytes.substr(a.localOffset, a.dataOffset - a.localOffset + a.compressedSize),
                written->substr(b.localOffset, b.dataOffset - b.localOffset + b.compressedSize))
                << name << " " << a.name;
            std::string centralA = bytes.substr(a.centralOffset, a.centralSize);
            std::string centralB = written->substr(b.centralOffset, b.centralSize);
            centralA.replace(42, 4, 4, '\0');
            centralB.replace(42, 4, 4, '\0');
            EXPECT_EQ(centralA, centralB) << name << " " << a.name;
        }
        const Result<OfficeDocument> again = ReadOfficeDocument(*written);
        ASSERT_TRUE(again.ok()) << name;
        for (std::size_t i = 0; i < document->project.directory.modules.size(); ++i) {
            EXPECT_EQ(DocumentModuleSource(*again, i).value(),
                      DocumentModuleSource(*document, i).value());
        }
    }
}

TEST(PackageTest, RemovingTheSignatureTakesItsPartsRelationshipsAndContentTypes) {
    SKIP_WITHOUT_FIXTURES();
    const std::string bytes = ReadFixture("xlsxwriter-signed.xlsm");
    Result<OfficeDocument> document = ReadOfficeDocument(bytes);
    ASSERT_TRUE(document.ok());
    ASSERT_TRUE(document->Signed());
    const Result<std::string> written = WriteOfficeDocument(*document, {}, true);
    ASSERT_TRUE(written.ok()) << written.error().Describe();
    const Result<OfficeDocument> again = ReadOfficeDocument(*written);
    ASSERT_TRUE(again.ok()) << again.error().Describe();
    EXPECT_FALSE(again->Signed());
    EXPECT_TRUE(CheckDocumentWritable(*again, false).ok());
    const ZipArchive& zip = again->archive;
    EXPECT_EQ(zip.Find("xl/vbaProjectSignature.bin"), nullptr);
    const std::string types = ReadZipEntry(zip, *zip.Find("[Content_Types].xml"), 1 << 20).value();
    EXPECT_EQ(types.find("vbaProjectSignature"), std::string::npos);
    EXPECT_TRUE(ReadXmlStartTags(types).ok());
}

// A ZIP package of stored entries written field by field, as the format's tables give them,
// with what a row changes: the refusals of features the reader does not take are each one
// field away from a package it reads.
struct HandZip {
    // The CRC-32 the format names (the reflected polynomial 0xEDB88320), bit by bit.
    static std::uint32_t ZipCrc32(std::string_view data) {
        std::uint32_t crc = 0xFFFFFFFF;
        for (const char c : data) {
            crc ^= static_cast<unsigned char>(c);
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        return ~crc;
    }
    struct Entry {
        std::string name;
        std::string data;
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint16_t startDisk = 0;
        std::uint32_t size = 0;       // 0: the data's
        std::int64_t localShift = 0;  // moves the central directory's local offset
    };
    std::vector<Entry> entries;
    std::uint16_t disk = 0;
    bool zip64Locator = false;

    static void Put16(std::string& out, std::uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    }
    static void Put32(std::string& out, std::uint32_t v) {
        Put16(out, v & 0xFFFF);
        Put16(out, v >> 16);
    }
    std::string Bytes() const {
        std::string out;
        std::vector<std::uint32_t> offsets;
        for (const Entry& e : entries) {
            offsets.push_back(static_cast<std::uint32_t>(out.size()));
            const std::uint32_t size =
                e.size != 0 ? e.size : static_cast<std::uint32_t>(e.data.size());
            Put32(out, 0x04034b50);
            Put16(out, 20);
            Put16(out, e.flags);
            Put16(out, e.method);
            Put32(out, 0);  // time and date
            Put32(out, ZipCrc32(e.data));
            Put32(out, size);
            Put32(out, size);
            Put16(out, static_cast<std::uint32_t>(e.name.size()));
            Put16(out, 0);
            out += e.name;
            out += e.data;
        }
        const auto central = static_cast<std::uint32_t>(out.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            const std::uint32_t size =
                e.size != 0 ? e.size : static_cast<std::uint32_t>(e.data.size());
            Put32(out, 0x02014b50);
            Put16(out, 20);
            Put16(out, 20);
            Put16(out, e.flags);
            Put16(out, e.method);
            Put32(out, 0);
            Put32(out, ZipCrc32(e.data));
            Put32(out, size);
            Put32(out, size);
            Put16(out, static_cast<std::uint32_t>(e.name.size()));
            Put16(out, 0);
            Put16(out, 0);
            Put16(out, e.startDisk);
            Put16(out, 0);
            Put32(out, 0);
            Put32(out, static_cast<std::uint32_t>(offsets[i] + e.localShift));
            out += e.name;
        }
        const auto centralSize = static_cast<std::uint32_t>(out.size() - central);
        if (zip64Locator) {
            Put32(out, 0x07064b50);
            Put32(out, 0);
            Put32(out, 0);
            Put32(out, 0);
            Put32(out, 1);
        }
        Put32(out, 0x06054b50);
        Put16(out, disk);
        Put16(out, disk);
        Put16(out, static_cast<std::uint32_t>(entries.size()));
        Put16(out, static_cast<std::uint32_t>(entries.size()));
        Put32(out, centralSize);
        Put32(out, central);
        Put16(out, 0);
        return out;
    }
};

TEST(ZipArchiveTest, RefusesTheFeaturesItDoesNotTakeAndReadsTheSamePackageWithout) {
    struct Row {
        const char* name;
        std::function<void(HandZip&)> change;
        const char* message;  // nullptr: read
    };
    const std::vector<Row> rows = {
        {"stored entries", [](HandZip&) {}, nullptr},
        {"an encrypted entry", [](HandZip& z) { z.entries[1].flags = 0x0001; },
         "entry xl/b.xml of the package is encrypted"},
        {"strong encryption", [](HandZip& z) { z.entries[1].flags = 0x0040; }, "is encrypted"},
        {"an unknown compression", [](HandZip& z) { z.entries[0].method = 12; },
         "entry a.xml of the package uses an unknown compression"},
        {"a package on several disks", [](HandZip& z) { z.disk = 1; },
         "packages on several disks are not supported"},
        {"an entry on another disk", [](HandZip& z) { z.entries[1].startDisk = 1; },
         "packages on several disks are not supported"},
        {"a ZIP64 end record", [](HandZip& z) { z.zip64Locator = true; },
         "ZIP64 packages are not supported"},
        {"a ZIP64 size", [](HandZip& z) { z.entries[0].size = 0xFFFFFFFF; },
         "ZIP64 packages are not supported"},
        {"two entries of one name, in another case",
         [](HandZip& z) { z.entries[1].name = "A.XML"; },
         "the package holds two entries named A.XML"},
        {"a local header where none is", [](HandZip& z) { z.entries[1].localShift = 3; },
         "the local header of entry xl/b.xml is missing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HandZip zip;
        zip.entries = {{"a.xml", "<a/>"}, {"xl/b.xml", "<b>text</b>"}};
        row.change(zip);
        // The archive's entries are views into the bytes: they must outlive it.
        const std::string bytes = zip.Bytes();
        const Result<ZipArchive> read = ReadZipArchive(bytes);
        if (row.message == nullptr) {
            ASSERT_TRUE(read.ok()) << read.error().message;
            ASSERT_EQ(read->entries.size(), 2u);
            EXPECT_EQ(ReadZipEntry(*read, read->entries[1], 1024).value(), "<b>text</b>");
            continue;
        }
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error().message.find(row.message), std::string::npos)
            << read.error().message;
    }
}

TEST(PackageTest, RefusesWhatItCannotRead) {
    SKIP_WITHOUT_FIXTURES();
    const std::string good = ReadFixture("poi-simplemacro.xlsm");
    const Result<ZipArchive> zip = ReadZipArchive(good);
    ASSERT_TRUE(zip.ok());
    const ZipEntry* rels = zip->Find("xl/_rels/workbook.xml.rels");
    ASSERT_NE(rels, nullptr);
    // A relationship part that cannot be read, made by breaking its bytes on disk (its CRC
    // no longer matches) or its XML.
    std::string damaged = good;
    damaged[rels->dataOffset + 3] ^= 0x55;
    std::string brokenXml = WriteZipArchive(
        *zip, {{static_cast<std::size_t>(rels - zip->entries.data()), "<Relationships><x"}});
    std::string noProject = WriteZipArchive(
        *zip, {{static_cast<std::size_t>(rels - zip->entries.data()),
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"></Relationships>"}});
    CompoundFile encrypted;
    encrypted.entries.resize(3);
    encrypted.entries[0].type = CompoundEntryType::kRoot;
    encrypted.entries[0].name = u"Root Entry";
    encrypted.entries[0].children = {1, 2};
    encrypted.entries[1].name = u"EncryptionInfo";
    encrypted.entries[1].data = "info";
    encrypted.entries[2].name = u"EncryptedPackage";
    encrypted.entries[2].data = "data";
    std::sort(encrypted.entries[0].children.begin(), encrypted.entries[0].children.end(),
              [&](std::size_t a, std::size_t b) {
                  return CompareEntryNames(encrypted.entries[a].name, encrypted.entries[b].name) <
                         0;
              });
    struct Row {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Row rows[] = {
        {"not a document", "hello", "not an Office document"},
        {"a damaged relationship part", damaged, "workbook.xml.rels"},
        {"a relationship part that is not XML", brokenXml, "cannot be read"},
        {"no vbaProject relationship", noProject, "no VBA project"},
        {"an encrypted package", WriteCompoundFile(encrypted), "encrypted"},
        {"a cut package", good.substr(0, good.size() / 2), "package"},
    };
    for (const Row& row : rows) {
        const Result<OfficeDocument> result = ReadOfficeDocument(row.bytes);
        ASSERT_FALSE(result.ok()) << row.name;
        EXPECT_NE(result.error().message.find(row.message), std::string::npos)
            << row.name << ": " << result.error().message;
    }
}

TEST(PackageTest, RefusesEncryptedLegacyDocumentsAndBinaryPresentations) {
    SKIP_WITHOUT_FIXTURES();
    // A workbook whose globals carry a FILEPASS record after their BOF, and a Word document
    // whose file information block says fEncrypted: both need a password to open.
    const auto changed = [](const std::string& fixture, std::u16string_view stream,
                            const std::function<void(std::string&)>& change) {
        CompoundFile file = ReadCompoundFile(ReadFixture(fixture)).value();
        change(file.entries[*file.Child(0, stream)].data);
        return WriteCompoundFile(file);
    };
    const std::string workbook = changed("poi-simplemacro.xls", u"Workbook", [](std::string& b) {
        const std::size_t bof = 4 + (static_cast<unsigned char>(b[2]) | (b[3] << 8));
        b.insert(bof, std::string("\x2F\x00\x06\x00\x00\x00\x00\x00\x00\x00", 10));
    });
    const std::string word = changed("poi-simplemacro.doc", u"WordDocument",
                                     [](std::string& b) { b[11] = static_cast<char>(b[11] | 1); });
    CompoundFile presentation;
    presentation.entries.resize(2);
    presentation.entries[0].type = CompoundEntryType::kRoot;
    presentation.entries[0].name = u"Root Entry";
    presentation.entries[0].children = {1};
    presentation.entries[1].name = u"PowerPoint Document";
    presentation.entries[1].data = "slides";
    struct Row {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Row rows[] = {
        {"an encrypted workbook", workbook, "encrypted"},
        {"an encrypted Word document", word, "encrypted"},
        {"a binary presentation", WriteCompoundFile(presentation), "binary presentations"},
    };
    for (const Row& row : rows) {
        const Result<OfficeDocument> result = ReadOfficeDocument(row.bytes);
        ASSERT_FALSE(result.ok()) << row.name;
        EXPECT_NE(result.error().message.find(row.message), std::string::npos)
            << row.name << ": " << result.error().message;
    }
    // Unchanged, both are read.
    EXPECT_TRUE(ReadOfficeDocument(ReadFixture("poi-simplemacro.xls")).ok());
    EXPECT_TRUE(ReadOfficeDocument(ReadFixture("poi-simplemacro.doc")).ok());
}

TEST(PackageTest, FindsTheProjectThroughRelationshipsNotByName) {
    SKIP_WITHOUT_FIXTURES();
    // The project part renamed, and the relationship pointing at the new name with ".." steps.
    const std::string good = ReadFixture("poi-simplemacro.xlsm");
    const Result<ZipArchive> zip = ReadZipArchive(good);
    ASSERT_TRUE(zip.ok());
    const ZipEntry* rels = zip->Find("xl/_rels/workbook.xml.rels");
    std::string xml = ReadZipEntry(*zip, *rels, 1 << 20).value();
    const std::size_t at = xml.find("Target=\"vbaProject.bin\"");
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, 23, "Target=\"../xl/./macros%20here.bin\"");
    std::string renamed =
        WriteZipArchive(*zip, {{static_cast<std::size_t>(rels - zip->entries.data()), xml}});
    const std::size_t name = renamed.find("xl/vbaProject.bin");
    ASSERT_NE(name, std::string::npos);
    // Both the local and the central record name it: the same length keeps every offset.
    for (std::size_t p = name; p != std::string::npos;
         p = renamed.find("xl/vbaProject.bin", p + 1)) {
        renamed.replace(p, 17, "xl/macros here.bi");
    }
    xml.replace(xml.find("macros%20here.bin"), 17, "macros%20here.bi");
    renamed = WriteZipArchive(ReadZipArchive(renamed).value(),
                              {{static_cast<std::size_t>(rels - zip->entries.data()), xml}});
    const Result<OfficeDocument> document = ReadOfficeDocument(renamed);
    ASSERT_TRUE(document.ok()) << document.error().Describe();
    EXPECT_EQ(document->projectPart, "xl/macros here.bi");
}

TEST(OpcTest, ResolvesTargets) {
    struct Row {
        const char* source;
        const char* target;
        const char* part;
    };
    const Row rows[] = {
        {"xl/workbook.xml", "vbaProject.bin", "xl/vbaProject.bin"},
        {"xl/workbook.xml", "/xl/vbaProject.bin", "xl/vbaProject.bin"},
        {"xl/workbook.xml", "../word/a.bin", "word/a.bin"},
        {"xl/workbook.xml", "./a%20b.bin", "xl/a b.bin"},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"xl/workbook.xml", "../../a.bin", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ResolveRelationshipTarget(row.source, row.target), row.part) << row.target;
    }
    EXPECT_EQ(RelationshipsPartOf("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(RelationshipsPartOf(""), "_rels/.rels");
}

TEST(OpcTest, TheXmlReaderRefusesWhatItDoesNotRead) {
    const char* const refused[] = {
        "<!DOCTYPE x><a/>",
        "<a><![CDATA[x]]></a>",
        "<a b='&foo;'/>",
        "<a></b>",
        "<a>",
        "<a/><b/>",
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
        "text<a/>",
        "<a b=c/>",
        "<a b='1' b='2'/>",
    };
    for (const char* xml : refused) EXPECT_FALSE(ReadXmlStartTags(xml).ok()) << xml;
    const Result<std::vector<XmlTag>> tags = ReadXmlStartTags(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><a x=\"&lt;&#65;&#x42;\"><b/></a>");
    ASSERT_TRUE(tags.ok()) << tags.error().Describe();
    ASSERT_EQ(tags->size(), 2u);
    EXPECT_EQ(tags->front().Attribute("x").value(), "<AB");
    EXPECT_EQ((*tags)[1].depth, 1);
}

}  // namespace
}  // namespace stubsmith
