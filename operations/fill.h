// Filling in a procedure's skeleton: a declaration line whose body is empty or missing gets
// the body that the wizard would write for it, from a procedure template, with the
// declaration's own name, kind, scope, parameters and return type.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language_level.h"
#include "core/result.h"
#include "generator/text_helpers.h"
#include "options/wizard_options.h"

namespace stubsmith {

/// The encoding of a module's text as a face holds it.
enum class ModuleEncoding {
    kCp1252,  ///< the bytes of a module file (Windows-1252)
    kUtf8,    ///< an editor's text
};

/// A declaration whose skeleton can be filled in, found cheaply from its line.
struct SkeletonTarget {
    std::string name;           ///< the procedure's name, as written
    std::string kind;           ///< "Sub", "Function", "Property Get" ...
    std::size_t firstLine = 0;  ///< the declaration's first line, from 0
    std::size_t lastLine = 0;   ///< its last line (continuation lines), from 0
    /// The End line after an empty body; none when the body is missing (the next procedure
    /// or the end of the module comes first).
    std::optional<std::size_t> endLine;
};

/// The target at `line` (from 0; any line of the declaration): a Sub, Function or Property
/// declaration (not a Declare) followed by nothing but blank lines up to its End line, or
/// by none at all up to the next procedure or the end of the module. None otherwise. Looks
/// at the declaration and its body alone.
std::optional<SkeletonTarget> FindSkeletonTarget(std::string_view module, std::size_t line);

/// What filling in asks for.
struct SkeletonRequest {
    std::string_view module;  ///< the module's text
    ModuleEncoding encoding = ModuleEncoding::kCp1252;
    std::size_t line = 0;  ///< a line of the declaration, from 0
    /// A procedure of a description as JSON (UTF-8): the template. Empty: the wizard's state
    /// after loading. Its procName, procType, returnType, returnTypeName, isPublic, isFriend,
    /// isStatic and parameterText are the declaration's.
    std::string_view templateJson;
    /// What the template's errors call it ("stubsmith.skeleton").
    std::string_view templateName = "skeleton";
    /// An options file read over the built-in defaults, when there is one.
    std::optional<std::string> optionsFile;
    /// The options in effect before the template, as the face has layered them (the user's
    /// and the project's files); when given, `optionsFile` is not read.
    std::optional<WizardOptions> baseOptions;
    std::string authorName;  ///< UTF-8
    ClockFunction clock;
    std::optional<LanguageLevel> language;
    /// Whether the module's new text is made too (FilledSkeleton::text); a face that takes
    /// the edits alone spares a copy of a large module.
    bool withText = true;
};

/// One replacement of bytes of the module's text.
struct TextReplacement {
    std::size_t from = 0;
    std::size_t to = 0;
    std::string text;

    bool operator==(const TextReplacement&) const = default;
};

/// What filling in gives.
struct FilledSkeleton {
    std::string name;
    /// In the order of the text, without overlaps: the module-level declarations that the
    /// procedure needs (a property's backing variable) at the end of the declarations
    /// section, and the procedure in place of the declaration and its empty body.
    std::vector<TextReplacement> edits;
    /// The module's new text (empty unless the request asked for it).
    std::string text;
    /// Messages that generation showed (UTF-8).
    std::vector<std::string> messages;
};

/// Fills in the skeleton of the declaration at `request.line`. Tabs become TabSpaces blanks
/// and lines get the module's line end, as insertion writes them. Fails when there is no
/// target at the line, or the template or the declaration cannot be read as a description
/// (the message names the template's field).
Result<FilledSkeleton> FillSkeleton(const SkeletonRequest& request);

/// The text with `edits` (sorted, not overlapping) made.
std::string ApplyReplacements(std::string_view text, const std::vector<TextReplacement>& edits);

}  // namespace stubsmith
