// The parts of an Office package that say where the others are: the relationship parts and
// [Content_Types].xml, read by a small XML reader that refuses what it does not understand.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace stubsmith {

/// A start tag of an XML document, with its attributes' values decoded.
struct XmlTag {
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string>> attributes;
    /// The tag's bytes in the document.
    std::size_t begin = 0;
    std::size_t end = 0;
    /// 0 for the document element.
    int depth = 0;
    bool empty = false;  ///< written as <name ... />

    /// The value of an attribute; none when the tag has none of that name.
    std::optional<std::string_view> Attribute(std::string_view attribute) const;
};

/// The start tags of an XML document in UTF-8, in order. Refuses (naming the byte) a document
/// that is not well formed as far as this reader goes, and anything it does not read: a
/// document type declaration, CDATA sections, an encoding other than UTF-8, a byte-order mark
/// of UTF-16, an entity other than the five predefined ones and character references.
Result<std::vector<XmlTag>> ReadXmlStartTags(std::string_view xml);

/// One relationship of a relationship part.
struct Relationship {
    std::string id;
    std::string type;
    std::string target;
    bool external = false;
    /// Its element's bytes in the part.
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// The relationships of a relationship part. Refuses a part whose document element is not
/// Relationships or whose Relationship elements lack an Id, a Type or a Target.
Result<std::vector<Relationship>> ReadRelationships(std::string_view xml);

/// The name of the relationship part of `part` ("xl/workbook.xml" gives
/// "xl/_rels/workbook.xml.rels"; the package itself, "", gives "_rels/.rels"). Part names here
/// are the ZIP entries' names, without the leading "/".
std::string RelationshipsPartOf(std::string_view part);

/// The part that an internal relationship's target names, seen from `source`: an absolute
/// target from the package's root, a relative one from the source's folder, with "." and ".."
/// steps resolved and %XX escapes decoded. Empty when the target leaves the package.
std::string ResolveRelationshipTarget(std::string_view source, std::string_view target);

}  // namespace stubsmith
