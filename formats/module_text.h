// Where generated code goes in the text of a Visual Basic module (.bas, .cls, .frm, .ctl ...).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "formats/text_lines.h"
#include "system/code_page.h"

namespace stubsmith {

/// The parts of a module, as byte offsets into its text. The header is what the development
/// environment writes above the code and hides from the editor: a VERSION line, Object lines,
/// Begin ... End blocks (nested, with BeginProperty ... EndProperty) and the Attribute lines
/// after them. The code follows: Option lines and declarations, then procedures.
struct ModuleLayout {
    /// Just past the header's last line; 0 when there is no header. A Begin block that is
    /// never closed makes the whole module header.
    std::size_t headerEnd = 0;
    /// Where new module-level declarations go: just past the last line before the first
    /// procedure that is neither blank nor a comment, or headerEnd when there is none (so a
    /// comment block above the first procedure stays with it). Without procedures, the last
    /// such line of the module. Never inside a conditional-compilation block: a `#If` block
    /// counts as one line that ends with its `#End If`, and the declarations go before the
    /// `#If` of a block that is still open at the first procedure.
    std::size_t declarationsEnd = 0;
    /// Start of the first procedure line; empty when the module has no procedure.
    std::optional<std::size_t> firstProcedure;
    /// The last line has a line end (true for an empty module).
    bool endsWithLineEnd = true;
    /// The last line is blank (false for an empty module).
    bool endsWithBlankLine = false;
    /// The module's own line end (see LineEndOf): LF or a lone CR when every line of the
    /// module ends so, else CR LF.
    std::string_view lineEnd = "\r\n";

    /// The line end given to inserted lines.
    std::string_view LineEnd() const { return lineEnd; }
};

/// Finds the header, the declarations and the first procedure of a module. Linear in its size.
ModuleLayout AnalyzeModule(std::string_view module);

/// The Attribute lines of a module's header outside its Begin blocks, in order, without their
/// line ends (`Attribute VB_Name = "Module1"` among them).
std::vector<std::string_view> HeaderAttributeLines(std::string_view module);

/// The name in the module's `Attribute VB_Name = "Module1"` line, searched in its header;
/// empty when there is none.
std::string ModuleNameFromText(std::string_view moduleBytes);

/// The same name read from the start of a module: the name once a VB_Name line or the first
/// line after the header is among its whole lines (empty when the header names none), or
/// nothing when more of the file is needed. `wholeFile` says that `start` is all there is.
/// Wherever the module is cut, the answer is either nothing or ModuleNameFromText's.
std::optional<std::string> ModuleNameFromStart(std::string_view start, bool wholeFile);

/// Whether a line starts a procedure: ignoring case and leading blanks, an optional Public,
/// Private or Friend, an optional Static, then `Sub `, `Function ` or `Property Get|Let|Set `.
/// `Private Declare Function` is a declaration.
bool IsProcedureLine(std::string_view line);

/// Whether a line is a comment: its first word is `'` or `Rem`.
bool IsCommentLine(std::string_view line);

/// Generated text cut in two: module-level declarations at its head, the procedures after.
struct InsertedTextParts {
    /// Up to and including the last line before the first procedure line that is neither
    /// blank nor a comment; empty when there is none.
    std::string_view declarations;
    /// The rest: comments and blank lines that lead into the first procedure (a banner
    /// travels with its procedure), and everything after. A text without any procedure line
    /// is all here, to be appended as a whole.
    std::string_view procedures;
};

/// Splits generated text into its declarations and its procedures.
InsertedTextParts SplitInsertedText(std::string_view inserted);

/// The module's new text with `inserted` placed in it. The declarations of `inserted` go at
/// `declarationsEnd` of the module; its procedures (or all of it, when it has none) go at the
/// end, after one blank line unless the module already ends with a blank line or the
/// procedures begin with one, and without the blank lines they end with. Every inserted line gets
/// the module's line end (see ModuleLayout::LineEnd), the last one included. Outside the inserted
/// lines the module keeps every byte; all that is ever added to it is a line end after a last line
/// that had none. An empty `inserted` returns the module unchanged. Linear in the size of both
/// texts.
std::string InsertIntoModuleText(std::string_view module, std::string_view inserted);

/// A module's new text, and where the inserted bytes went in it.
struct PlacedInsertion {
    /// The module's new text, as InsertIntoModuleText gives it.
    std::string text;
    /// The bytes of `text` that the insertion added, in order, without two that touch: the
    /// declarations, and the procedures with the blank line before them (and the line end that
    /// a last line without one gained). Every other byte of `text` is the module's, in its
    /// order; none when nothing was added.
    std::vector<ByteRange> inserted;
};

/// InsertIntoModuleText, saying where the inserted bytes went.
PlacedInsertion PlaceIntoModuleText(std::string_view module, std::string_view inserted);

/// The module's new text with every line of `declarations` placed among its module-level
/// declarations, where PlaceIntoModuleText puts the declarations of an inserted text: for
/// statements that must stand there (a Declare) even when no procedure comes with them.
PlacedInsertion PlaceDeclarationsIntoModuleText(std::string_view module,
                                                std::string_view declarations);

/// Whether a module's bytes are a UTF-8 module's, as editors and git filters leave exported
/// VBA modules: they start with a UTF-8 byte-order mark, or are valid UTF-8 with at least one
/// character above 127. Every other module is in the code page that the user gives modules
/// (ModuleCodePage).
bool IsUtf8ModuleText(std::string_view module);

/// The code page of a module's bytes: UTF-8 (kUtf8CodePage) for a UTF-8 module
/// (IsUtf8ModuleText), else `codePage`, the code page that the user gives the modules that
/// are not UTF-8 (the options' Encoding, --encoding): Windows-1252 unless said otherwise.
/// What a face shows of a module, and what an insertion writes into it, is in this code page.
int ModuleCodePage(std::string_view module, int codePage = kWindows1252);

/// The byte-order mark that starts a code text in UTF-8 (CodeInModuleEncoding); code without
/// it is Windows-1252, as the core makes it.
inline constexpr std::string_view kUtf8CodeMark = "\xEF\xBB\xBF";

/// `code`, as an insertion hands it on, in the code page of the module `module`
/// (ModuleCodePage with `codePage`): `code` is UTF-8 when it starts with kUtf8CodeMark (which
/// is dropped), else Windows-1252. Fails, naming the character and the code page, when the
/// module's code page cannot hold a character of the code.
Result<std::string> CodeInModuleEncoding(std::string_view module, std::string_view code,
                                         int codePage = kWindows1252);

}  // namespace stubsmith
