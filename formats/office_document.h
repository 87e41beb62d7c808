// An Office document with a VBA project: a package (.xlsm, .xlsb, .xlam, .docm, .pptm and
// their kin) whose vbaProject part holds the project as a compound file, or a legacy workbook
// or Word document (.xls, .doc) that is a compound file with the project in a storage of it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"
#include "formats/compound_file.h"
#include "formats/vba_project.h"
#include "formats/zip_archive.h"

namespace stubsmith {

/// A document read for its VBA project. Holds views into the document's bytes, which must
/// outlive it.
struct OfficeDocument {
    /// A package, else a legacy compound file.
    bool package = false;
    /// The package's archive and the entries that matter to the project.
    ZipArchive archive;
    std::size_t projectEntry = 0;
    /// The part that holds the project ("xl/vbaProject.bin").
    std::string projectPart;
    /// The project part's relationship part, when it has one.
    std::optional<std::size_t> projectRelationshipsEntry;
    /// The parts that sign the project, which its relationships name.
    std::vector<std::size_t> signatureEntries;
    /// The compound file that holds the project: the project part, or the whole legacy file.
    CompoundFile file;
    VbaProject project;
    /// The project is signed: by signature parts, or by signature streams in the compound file.
    bool Signed() const;
    /// The signature streams of the compound file (\x05DigitalSignature...).
    std::vector<std::size_t> signatureStreams;
};

/// Reads a document's VBA project. A package is read through its relationships, never by part
/// names: the package's officeDocument relationship gives the main part, whose vbaProject
/// relationship gives the project part. Refuses, naming why: a file that is neither a package
/// nor a compound file, an encrypted document (a password-protected package is a compound
/// file with an EncryptedPackage stream; a legacy workbook or Word document says so in its
/// header), a binary presentation, a document without a VBA project, a relationship part or
/// project that cannot be read.
Result<OfficeDocument> ReadOfficeDocument(std::string_view bytes);

/// Whether the project may be written: refused when it is locked or password-protected (its
/// PROJECT stream's protection state), when it is signed and `removeSignature` is false, or
/// when its code page cannot be converted here.
Result<void> CheckDocumentWritable(const OfficeDocument& document, bool removeSignature);

/// The source of a module, in the project's code page.
Result<std::string> DocumentModuleSource(const OfficeDocument& document, std::size_t module);

/// The document's bytes with the modules at the given indexes holding new sources (in the
/// project's code page; see WriteModuleSources). In a package only the project part changes,
/// every other entry is copied byte for byte; with `removeSignature` the signature parts go
/// too, with their relationships and their content types, or in a compound file its signature
/// streams. A legacy file is written anew from its tree, every stream outside the project
/// kept. Call CheckDocumentWritable first.
Result<std::string> WriteOfficeDocument(
    OfficeDocument& document, const std::vector<std::pair<std::size_t, std::string>>& sources,
    bool removeSignature);

}  // namespace stubsmith
