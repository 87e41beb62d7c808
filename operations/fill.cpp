// Filling in a procedure's skeleton.
#include "operations/fill.h"

#include <algorithm>

#include "core/signature.h"
#include "formats/module_members.h"
#include "formats/module_text.h"
#include "formats/text_lines.h"
#include "operations/description_reader.h"
#include "operations/json_value.h"
#include "options/options_file.h"
#include "system/file_io.h"
#include "system/text_encoding.h"
#include "wizard/code_delivery.h"
#include "wizard/finish.h"

namespace stubsmith {

namespace {

// The lines of a module, by where each one starts: a large module's index costs a word a
// line, and each line is found again from its start when it is looked at.
class ModuleLines {
  public:
    // Lines are counted before they are stored so that the index is allocated once. The count
    // starts at 2 to leave room for the single line of an empty text and for the empty line after
    // a final line end. "a" followed by CR LF gives the starts 0 and 3, so two lines; an empty
    // text gives one line starting at 0.
    explicit ModuleLines(std::string_view text) : text_(text) {
        std::size_t count = 2;
        for (std::size_t pos = 0; pos < text.size(); pos = LineAt(text, pos).end) ++count;
        starts_.reserve(count);
        std::size_t pos = 0;
        do {
            starts_.push_back(pos);
            pos = LineAt(text, pos).end;
        } while (pos < text.size());
        // A text that ends with a line end has an empty last line after it, as editors count.
        if (!text.empty() && (*this)[starts_.size() - 1].HasLineEnd()) starts_.push_back(pos);
    }

    std::size_t size() const { return starts_.size(); }
    TextLine operator[](std::size_t i) const {
        // The empty last line, and the one line of an empty text, start at the end of the text.
        // They are answered here as an empty range, without looking for a line there.
        const std::size_t start = starts_[i];
        if (start >= text_.size()) return {start, start, start};
        return LineAt(text_, start);
    }

  private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

// Changes ASCII letters alone, so it leaves the bytes of accented characters as they are in both
// Windows-1252 and UTF-8.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes from 0x80 up count as part of a word, so an accented name stays in one piece whether the
// module is Windows-1252 or UTF-8.
bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Takes `word` (ignoring case) and the blanks after it from the front of `text`.
bool TakeWord(std::string_view& text, std::string_view word) {
    // `word` must be given in lower case, since only the text is lowered for the comparison. When
    // the word is not there `text` is left untouched, which lets callers try one word after
    // another on the same view.
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[i]) != word[i]) return false;
    }
    // The match must end where a word ends: "sub" is not taken from "Subtotal".
    if (text.size() > word.size() && IsWordChar(text[word.size()])) return false;
    text.remove_prefix(word.size());
    text = StripLeadingBlanks(text);
    return true;
}

// Whether a line goes on in the next: it ends with a blank and an underscore.
bool Continues(std::string_view line) {
    while (!line.empty() && IsBlankChar(line.back())) line.remove_suffix(1);
    // The blank before the underscore is required because an underscore may also end a name: "Call
    // Foo_" is complete, while "Call Foo _" goes on.
    return line.size() >= 2 && line.back() == '_' && IsBlankChar(line[line.size() - 2]);
}

bool IsBlankText(std::string_view line) { return StripLeadingBlanks(line).empty(); }

// Whether a line is the End of a procedure: "End Sub", "End Function" or "End Property".
bool IsProcedureEnd(std::string_view line) {
    std::string_view words = StripLeadingBlanks(line);
    // The words are taken one by one, so the number of blanks between them does not matter, and
    // what follows the second word is not looked at. "End If" takes "end" and then fails on the
    // rest.
    return TakeWord(words, "end") &&
           (TakeWord(words, "sub") || TakeWord(words, "function") || TakeWord(words, "property"));
}

// The statement of lines [first, last], continuations joined, a trailing comment cut off.
std::string JoinStatement(std::string_view module, const ModuleLines& lines, std::size_t first,
                          std::size_t last, bool* commented = nullptr) {
    // Each line but the last must satisfy Continues, as the callers see to by their choice of
    // `first` and `last`. Removing the last character below relies on it being the underscore.
    std::string statement;
    for (std::size_t i = first; i <= last; ++i) {
        std::string_view content = LineContent(module, lines[i]);
        if (i < last) {
            while (!content.empty() && IsBlankChar(content.back())) content.remove_suffix(1);
            content.remove_suffix(1);  // the underscore
        }
        statement += content;
        if (i < last) statement += ' ';
    }
    // A comment starts at an apostrophe outside a string.
    bool quoted = false;
    for (std::size_t i = 0; i < statement.size(); ++i) {
        // A doubled quote inside a string flips the state twice and so leaves it as it was: in
        // "a""'b" the apostrophe is still inside the string and starts no comment.
        if (statement[i] == '"') quoted = !quoted;
        if (statement[i] == '\'' && !quoted) {
            // The cut comes after the joining, so the quote state is followed through the whole
            // statement. The caller hears of it through `commented` when it asked.
            statement.resize(i);
            if (commented) *commented = true;
            break;
        }
    }
    while (!statement.empty() && IsBlankChar(statement.back())) statement.pop_back();
    return statement;
}

// A declaration as written.
struct Declaration {
    // Kept in the lower case of the words ReadDeclaration tries, which FillSkeleton compares with.
    // Empty means that no scope was written, which FillSkeleton treats as public.
    std::string scope;  // "public", "private", "friend" or ""
    bool isStatic = false;
    std::string kind;  // "Sub", "Function", "Property Get", "Property Let", "Property Set"
    std::string name;
    // The type character directly after the name, as % in Total%, or 0 when there is none.
    char suffix = 0;
    std::string parameters;  // between the parentheses
    std::string returnType;  // after As
    // Set when the type ended with "()", which is then taken off `returnType`. FindSkeletonTarget
    // turns such declarations down.
    bool returnsArray = false;
};

// Eats the statement from the front in the order scope, Static, kind, name, type character,
// parameters, As, and gives nothing as soon as a required part is missing or something is left
// over. "Private Static Function Total%(a, b)" gives the scope "private", isStatic, the kind
// "Function", the name "Total", the suffix % and the parameters "a, b". It expects continuations
// joined and comments removed, as JoinStatement leaves them.
std::optional<Declaration> ReadDeclaration(std::string_view statement) {
    Declaration declaration;
    std::string_view text = StripLeadingBlanks(statement);
    for (const std::string_view scope : {"public", "private", "friend"}) {
        if (TakeWord(text, scope)) {
            declaration.scope = std::string(scope);
            break;
        }
    }
    declaration.isStatic = TakeWord(text, "static");
    if (TakeWord(text, "sub")) {
        declaration.kind = "Sub";
    } else if (TakeWord(text, "function")) {
        declaration.kind = "Function";
    } else if (TakeWord(text, "property")) {
        if (TakeWord(text, "get")) {
            declaration.kind = "Property Get";
        } else if (TakeWord(text, "let")) {
            declaration.kind = "Property Let";
        } else if (TakeWord(text, "set")) {
            declaration.kind = "Property Set";
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    std::size_t n = 0;
    while (n < text.size() && IsWordChar(text[n])) ++n;
    // A kind with no name after it, as while the line is still being typed, is not a declaration.
    if (n == 0) return std::nullopt;
    declaration.name = std::string(text.substr(0, n));
    text.remove_prefix(n);
    if (!text.empty() && std::string_view("%&!#@$^").find(text.front()) != std::string_view::npos) {
        declaration.suffix = text.front();
        text.remove_prefix(1);
    }
    text = StripLeadingBlanks(text);
    if (!text.empty() && text.front() == '(') {
        // The matching parenthesis is found by depth because an array parameter has its own pair:
        // in "(a() As Long, b)" the depth goes 1, 2, 1, 0. Parentheses within a quoted default
        // value are not counted.
        int depth = 0;
        bool quoted = false;
        std::size_t close = std::string_view::npos;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"') quoted = !quoted;
            if (quoted) continue;
            if (text[i] == '(') ++depth;
            if (text[i] == ')' && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close == std::string_view::npos) return std::nullopt;
        // For "(a, b)" `close` is 5, so the four characters from position 1 are taken: "a, b".
        declaration.parameters = std::string(text.substr(1, close - 1));
        text = StripLeadingBlanks(text.substr(close + 1));
    }
    if (TakeWord(text, "as")) {
        std::string_view type = text;
        while (!type.empty() && IsBlankChar(type.back())) type.remove_suffix(1);
        if (type.ends_with("()")) {
            declaration.returnsArray = true;
            type.remove_suffix(2);
        }
        declaration.returnType = std::string(type);
        // The type took all that was left, so the check for leftovers below must find nothing.
        text = {};
    }
    if (!StripLeadingBlanks(text).empty()) return std::nullopt;
    return declaration;
}

// The basic types of the wizard's second page, and VBA7's.
bool IsBasicType(std::string_view type) {
    // Held in lower case to match the lowered copy of `type`; only a whole name matches.
    static constexpr std::string_view kBasic[] = {
        "boolean", "byte",   "currency", "date",     "double",  "integer", "long",
        "single",  "string", "variant",  "longlong", "longptr", "decimal",
    };
    std::string lower;
    for (const char c : type) lower += Lower(c);
    return std::find(std::begin(kBasic), std::end(kBasic), lower) != std::end(kBasic);
}

// Appends the lines of `text`, each ended by `lineEnd`, without the blank lines it ends with.
void AppendLinesEndedBy(std::string& out, std::string_view text, std::string_view lineEnd) {
    // Goes over the text twice: first to find where the last line with content ends, then to copy
    // up to there. Blank lines in between are kept, a last line without a line end gains one, and
    // a text of blank lines alone adds nothing.
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const TextLine line = LineAt(text, pos);
        if (!IsBlankText(LineContent(text, line))) end = line.end;
        pos = line.end;
    }
    for (std::size_t pos = 0; pos < end;) {
        const TextLine line = LineAt(text, pos);
        out.append(LineContent(text, line));
        out.append(lineEnd);
        pos = line.end;
    }
}

// Generated code is put together in Windows-1252, but the edits must be in the bytes of the module
// they go into.
std::string InModuleEncoding(std::string_view cp1252, ModuleEncoding encoding) {
    return encoding == ModuleEncoding::kUtf8 ? Cp1252ToUtf8(cp1252) : std::string(cp1252);
}

}  // namespace

std::optional<SkeletonTarget> FindSkeletonTarget(std::string_view module, std::size_t line) {
    const ModuleLines lines(module);
    if (line >= lines.size()) return std::nullopt;
    const auto content = [&](std::size_t i) { return LineContent(module, lines[i]); };
    std::size_t first = line;
    while (first > 0 && Continues(content(first - 1))) --first;
    if (!IsProcedureLine(content(first))) return std::nullopt;
    std::size_t last = first;
    while (last + 1 < lines.size() && Continues(content(last))) ++last;
    // A comment after the declaration would be lost with it: such a line is left alone.
    bool commented = false;
    const std::optional<Declaration> declaration =
        ReadDeclaration(JoinStatement(module, lines, first, last, &commented));
    if (!declaration || declaration->returnsArray || commented) return std::nullopt;
    SkeletonTarget target;
    target.name = declaration->name;
    target.kind = declaration->kind;
    target.firstLine = first;
    target.lastLine = last;
    // Looks at the first line with content after the declaration. An End line closes an empty body
    // and is included in the target; another procedure's line, or the end of the module, means
    // that the End is missing, and `endLine` stays empty.
    for (std::size_t i = last + 1; i < lines.size(); ++i) {
        const std::string_view text = content(i);
        if (IsBlankText(text)) continue;
        if (IsProcedureEnd(text)) {
            target.endLine = i;
            return target;
        }
        if (IsProcedureLine(text)) return target;
        return std::nullopt;  // a body that holds something
    }
    return target;
}

// Offsets refer to the original `text`, so the edits must come in ascending order without overlap;
// an edit whose `from` equals its `to` inserts. "abcdef" with {1, 3, "X"} and {4, 4, "Y"} becomes
// "aXdYef".
std::string ApplyReplacements(std::string_view text, const std::vector<TextReplacement>& edits) {
    std::string out;
    std::size_t at = 0;
    for (const TextReplacement& edit : edits) {
        out.append(text.substr(at, edit.from - at));
        out.append(edit.text);
        at = edit.to;
    }
    out.append(text.substr(at));
    return out;
}

// Turns the declaration and the template into a description with one procedure, reads it with
// ReadDescription as any other description, generates the code and returns it as edits to the
// module. Going through the reader gives a template the same checks and defaults as a description.
Result<FilledSkeleton> FillSkeleton(const SkeletonRequest& request) {
    const std::string_view module = request.module;
    const std::optional<SkeletonTarget> target = FindSkeletonTarget(module, request.line);
    if (!target) {
        // The request counts lines from 0, the message from 1.
        return Error("line " + std::to_string(request.line + 1) +
                     " is not the declaration of a procedure whose body is empty or missing");
    }
    const ModuleLines lines(module);
    std::string statement = JoinStatement(module, lines, target->firstLine, target->lastLine);
    if (request.encoding == ModuleEncoding::kUtf8) {
        Result<std::string> converted = Utf8ToCp1252(statement);
        if (!converted.ok()) {
            return Error("the declaration cannot be written in Windows-1252 (" +
                         converted.error().message + ")");
        }
        statement = std::move(*converted);
    }
    // Dereferenced without a check because FindSkeletonTarget gives a target only after these same
    // lines were read as a declaration. What it accepts and what is read here must stay in step.
    const Declaration declaration = *ReadDeclaration(statement);

    // The template, with the declaration's own fields in place of its.
    JsonValue procedure = JsonValue::MakeObject({});
    // A blank template is not an error: the procedure then has only the fields taken from the
    // declaration.
    if (!StripLeadingBlanks(request.templateJson).empty()) {
        Result<JsonValue> parsed = ParseJsonValue(request.templateJson);
        if (!parsed.ok()) {
            return Error(std::string(request.templateName) + ": " + parsed.error().message);
        }
        if (!parsed->IsObject()) {
            return Error(std::string(request.templateName) +
                         ": must be an object: the fields of a procedure of a description");
        }
        procedure = std::move(*parsed);
    }
    // These are removed from the template rather than just overwritten, because some are set below
    // only in certain cases. A template's isFriend would otherwise survive on a public procedure,
    // and its returnType on a Sub.
    static constexpr std::string_view kDeclared[] = {
        "procName", "procType", "returnType", "returnTypeName",
        "isPublic", "isFriend", "isStatic",   "parameterText",
    };
    JsonValue::Object kept;
    for (JsonValue::Member& member : *procedure.AsObject()) {
        if (std::find(std::begin(kDeclared), std::end(kDeclared), member.first) ==
            std::end(kDeclared)) {
            kept.push_back(std::move(member));
        }
    }
    procedure = JsonValue(std::move(kept));
    std::vector<SignatureParameter> parameters = ReadParameterList(declaration.parameters);
    std::string returnType = declaration.returnType;
    // A type written after As goes before the type character, which is consulted only when there
    // is none.
    if (returnType.empty() && declaration.suffix) {
        returnType = std::string(TypeOfTypeCharacter(declaration.suffix));
    }
    int procType = 0;
    if (declaration.kind == "Function") {
        procType = 1;
        if (returnType.empty()) returnType = "Variant";
    } else if (declaration.kind == "Property Get") {
        procType = 3;
        if (returnType.empty()) returnType = "Variant";
    } else if (declaration.kind == "Property Let" || declaration.kind == "Property Set") {
        // The value is the last parameter; the generator writes it itself.
        procType = 4;
        // "Property Let Size(i As Long, v As String)" gets its type from v and keeps i as its only
        // parameter.
        if (!parameters.empty()) {
            returnType = EffectiveType(parameters.back());
            parameters.pop_back();
        } else {
            returnType = declaration.kind == "Property Set" ? "Object" : "Variant";
        }
    }
    procedure.Set("procName", Cp1252ToUtf8(declaration.name));
    procedure.Set("procType", procType);
    if (procType != 0) {
        // The categories are 0 for a basic type, 1 for a Type declared in this module, 2 for an
        // object and 3 for any other name. A Property Set takes 2 even when its type is a basic
        // one such as Variant, since it assigns an object.
        int category = 0;
        if (IsBasicType(returnType)) {
            category = declaration.kind == "Property Set" ? 2 : 0;
        } else if (returnType == "Object" || returnType.find('.') != std::string::npos) {
            category = 2;  // an object, or a control of a library: VB.TextBox
        } else {
            // A Type of the module's own is a user-defined type; any other name a class.
            category = 3;
            for (const ModuleMember& member : ModuleMembers(module)) {
                if (member.kind == MemberKind::kType && member.name == returnType) category = 1;
            }
        }
        procedure.Set("returnType", category);
        procedure.Set("returnTypeName", Cp1252ToUtf8(returnType));
    }
    // A missing scope counts as public, and so does Friend, which is told apart by isFriend.
    procedure.Set("isPublic", declaration.scope != "private");
    if (declaration.scope == "friend") procedure.Set("isFriend", true);
    procedure.Set("isStatic", declaration.isStatic);
    std::string parameterText;
    for (const SignatureParameter& parameter : parameters) {
        if (!parameterText.empty()) parameterText += "\r\n";
        parameterText += parameter.Text();
    }
    procedure.Set("parameterText", Cp1252ToUtf8(parameterText));

    JsonValue description = JsonValue::MakeObject({});
    // Base options already given take the place of the options file, so the file is named, and
    // thereby loaded, only without them.
    if (request.optionsFile && !request.baseOptions) {
        description.Set("optionsFile", *request.optionsFile);
    }
    const WizardOptions* base = request.baseOptions ? &*request.baseOptions : nullptr;
    JsonValue list = JsonValue::MakeArray();
    list.Push(std::move(procedure));
    description.Set("procedures", std::move(list));
    std::vector<std::string> messages;
    const OptionsFileLoader load = [&messages](const std::string& path,
                                               WizardOptions& options) -> Result<void> {
        const Result<std::string> bytes = ReadFileBytes(path, kOptionsFileLimit);
        if (!bytes.ok()) return Error("cannot read " + path + " (" + bytes.error().message + ")");
        const Result<void> read = ReadOptionsText(*bytes, options);
        if (!read.ok()) {
            // A faulty line becomes a message with its place, as in "path:12: ...", and the loader
            // still reports success, so the options read so far are used. Only a file that cannot
            // be read fails the whole request.
            messages.push_back(path + ":" + std::to_string(read.error().line) + ": " +
                               read.error().message);
        }
        return {};
    };
    const std::string json = ToJson(description);
    Result<GenerationRequest> read =
        ReadDescription(json, request.authorName, request.clock, load, request.language, base);
    // Without a level given, the declaration's own words set the least it needs: Friend and
    // Optional parameters with a type or a default are VB5's, LongLong and LongPtr VBA7's.
    if (!request.language) {
        // Starts at the lowest level and is only ever raised, so the order of the checks below
        // does not matter.
        LanguageLevel needed = LanguageLevel::kVb4;
        const auto need = [&needed](LanguageLevel level) {
            if (static_cast<int>(level) > static_cast<int>(needed)) needed = level;
        };
        if (declaration.scope == "friend") need(LanguageLevel::kVb6);
        // The list is read afresh from the declaration because the value of a Property Let or Set
        // has been taken off `parameters`, and it counts here too.
        for (const SignatureParameter& parameter : ReadParameterList(declaration.parameters)) {
            if (parameter.optional && (!parameter.type.empty() || parameter.hasDefault)) {
                need(LanguageLevel::kVb6);
            }
        }
        // The return type stands outside the parentheses, so it is searched along with the
        // parameter text.
        for (const std::string& type : {returnType, declaration.parameters}) {
            std::string lower;
            for (const char c : type) lower += Lower(c);
            if (lower.find("longlong") != std::string::npos ||
                lower.find("longptr") != std::string::npos) {
                need(LanguageLevel::kVba7);
            }
        }
        // A refused first reading counts as level 4, so a declaration that needs more gets a
        // second try at its own level, which may accept what the first did not.
        const int given = read.ok() ? read->options.LanguageLevel : 4;
        if (static_cast<int>(needed) > given) {
            // The second reading loads the options file again, so messages kept from the first
            // would appear twice.
            messages.clear();
            read = ReadDescription(json, request.authorName, request.clock, load, needed, base);
        }
    }
    if (!read.ok()) {
        std::string message = read.error().message;
        constexpr std::string_view kPrefix = "procedures[0].";
        // The user wrote a template, not the description built here, so "procedures[0].procType:
        // ..." is told as the template's name followed by ".procType: ...".
        if (message.starts_with(kPrefix)) {
            message = std::string(request.templateName) + "." + message.substr(kPrefix.size());
        }
        // The line and column are dropped because they point into the JSON made above, which the
        // user has not seen.
        return Error(message, 0, 0, read.error().detail);
    }

    SourceAccumulator accumulator;
    CollectingSink sink;
    ClockFunction clock = request.clock;
    if (read->now) clock = [now = *read->now] { return now; };
    // `front` is there because the description was given exactly one procedure.
    accumulator.Generate(read->procedures.front(), read->options, clock, sink);
    for (const Notice& notice : sink.notices) messages.push_back(Cp1252ToUtf8(notice.text));
    const std::string code = CodeWindowText(
        accumulator.TakeDeliveryText(FinishModeFromBits(0), Destination::kCodeWindow),
        read->options);
    const InsertedTextParts parts = SplitInsertedText(code);
    const ModuleLayout layout = AnalyzeModule(module);
    const std::string_view lineEnd = layout.LineEnd();

    FilledSkeleton filled;
    filled.name = InModuleEncoding(declaration.name, request.encoding);
    filled.messages = std::move(messages);
    // The replaced range runs from the start of the declaration's first line to the end of the End
    // line, or of the declaration itself when there is no End. It includes that line's own line
    // end, which AppendLinesEndedBy writes anew.
    const std::size_t from = lines[target->firstLine].begin;
    const std::size_t to = lines[target->endLine.value_or(target->lastLine)].end;
    std::string procedureText;
    AppendLinesEndedBy(procedureText, parts.procedures, lineEnd);
    procedureText = InModuleEncoding(procedureText, request.encoding);
    if (!parts.declarations.empty()) {
        std::string declarations;
        AppendLinesEndedBy(declarations, parts.declarations, lineEnd);
        declarations = InModuleEncoding(declarations, request.encoding);
        // Module-level declarations go where the module's declarations end, but not past the
        // procedure, which keeps the edits in the ascending order that ApplyReplacements needs.
        const std::size_t at = std::min(layout.declarationsEnd, from);
        // When both would start at the same offset they become one edit, declarations first.
        if (at == from) {
            filled.edits.push_back({from, to, declarations + procedureText});
        } else {
            filled.edits.push_back({at, at, std::move(declarations)});
        }
    }
    // Adds the procedure's edit unless it was merged above. With declarations ending at 40 and the
    // procedure starting at 200, the edits start at 40 and 200; without declarations there is only
    // the one at 200.
    if (filled.edits.empty() || filled.edits.back().from != from) {
        filled.edits.push_back({from, to, std::move(procedureText)});
    }
    if (request.withText) filled.text = ApplyReplacements(module, filled.edits);
    return filled;
}

}  // namespace stubsmith
