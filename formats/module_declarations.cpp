// The top-level declarations of a module's text, with their signatures and branches.
#include "formats/module_declarations.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "core/text.h"
#include "formats/logical_lines.h"
#include "formats/text_lines.h"

namespace stubsmith {

namespace {

// Reads a module's text from top to bottom into a ModuleDeclarations. Reader::Read first runs
// ReadHeader, which settles the module's kind, name and controls and leaves `at_` and `line_` at
// the first line of code. ReadCode then takes statements from LogicalLines and picks each apart
// with a Cursor. The stack `open_` of #If arms is shared: Directive changes it, and procedures,
// externals, events and variables copy it as their branches. MergeArms comes last, since it
// compares finished procedures by those branches.
bool IsNameCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) != 0 || c == '_' || byte >= 0x80;
}

// These may close a name in place of an As clause: `b%` is the name `b` with the suffix `%`.
bool IsTypeCharacter(char c) {
    return c == '%' || c == '&' || c == '!' || c == '#' || c == '@' || c == '$' || c == '^';
}

// A statement of the code: continuation lines joined, the comment cut off, colons split.
struct Statement {
    std::string text;
    // The physical line its logical line starts on, the same for all statements split from that
    // line.
    int line = 0;
};

// A text read word by word.
class Cursor {
  public:
    // Holds only a view, so the text must outlive the cursor. A copy is cheap and serves as a
    // trial position, which can be dropped when the attempt fails.
    explicit Cursor(std::string_view text) : text_(text) {}

    // Takes `lowerWord` when it is the next whole word.
    bool Take(std::string_view lowerWord) {
        Skip();
        if (!StartsWithIgnoringCase(text_.substr(at_), lowerWord)) return false;
        const std::size_t after = at_ + lowerWord.size();
        // Refuses a longer name that merely starts with the word: `Ending` isn't `end`. A failed
        // Take has skipped blanks and nothing else, so callers can try one word after another in
        // an if chain.
        if (after < text_.size() && IsNameCharacter(text_[after])) return false;
        at_ = after;
        return true;
    }
    // Takes one character when it is next.
    bool TakeChar(char c) {
        Skip();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // The next name (brackets allowed: [Name]) and the type character after it.
    std::string Name(char* suffix = nullptr) {
        Skip();
        std::size_t end = at_;
        if (end < text_.size() && text_[end] == '[') {
            const std::size_t close = text_.find(']', end);
            // The brackets stay part of the name; an opening one without a partner takes the rest
            // of the text.
            end = close == std::string_view::npos ? text_.size() : close + 1;
        } else {
            while (end < text_.size() && (IsNameCharacter(text_[end]) || text_[end] == '.')) ++end;
        }
        std::string name(text_.substr(at_, end - at_));
        if (suffix != nullptr) *suffix = 0;
        // The type character is stepped over even when the caller passes no `suffix`; otherwise
        // the parenthesis in `Foo$(` would not be next for Parenthesised.
        if (end < text_.size() && IsTypeCharacter(text_[end])) {
            if (suffix != nullptr) *suffix = text_[end];
            ++end;
        }
        at_ = end;
        return name;
    }
    // A string literal's contents; empty when none stands here.
    std::string Literal() {
        Skip();
        if (at_ >= text_.size() || text_[at_] != '"') return {};
        std::string value;
        std::size_t i = at_ + 1;
        for (; i < text_.size(); ++i) {
            if (text_[i] == '"') {
                // A doubled quote stands for one quote and doesn't end the literal: `"a""b"` gives
                // `a"b`.
                if (i + 1 < text_.size() && text_[i + 1] == '"') {
                    value += '"';
                    ++i;
                    continue;
                }
                break;
            }
            value += text_[i];
        }
        // With no closing quote the loop ends at the text's size, and `i + 1` would lie past it;
        // the cap keeps `at_` valid for the next substr.
        at_ = std::min(i + 1, text_.size());
        return value;
    }
    // What stands between the parenthesis here and its partner (the cursor after it); empty
    // and false when no parenthesis is next.
    bool Parenthesised(std::string& inside) {
        Skip();
        if (at_ >= text_.size() || text_[at_] != '(') return false;
        int depth = 0;
        bool inString = false;
        for (std::size_t i = at_; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == '"') inString = !inString;
            if (inString) continue;
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) {
                // For `(a(1), b) As Long` the depth goes 1, 2, 1, 0, so `inside` becomes `a(1), b`
                // and the cursor stands before ` As Long`.
                inside = std::string(text_.substr(at_ + 1, i - at_ - 1));
                at_ = i + 1;
                return true;
            }
        }
        // No partner was found: all that follows the opening parenthesis counts as inside, and the
        // result is still true.
        inside = std::string(text_.substr(at_ + 1));
        at_ = text_.size();
        return true;
    }
    // The next run of characters up to a blank: "{C62A69F0-...}", "VB.Form".
    std::string Word() {
        Skip();
        std::size_t end = at_;
        while (end < text_.size() && !IsBlankChar(text_[end])) ++end;
        std::string word(text_.substr(at_, end - at_));
        at_ = end;
        return word;
    }
    std::string_view Rest() {
        Skip();
        return text_.substr(at_);
    }
    bool AtEnd() {
        Skip();
        return at_ >= text_.size();
    }

  private:
    void Skip() {
        while (at_ < text_.size() && IsBlankChar(text_[at_])) ++at_;
    }

    std::string_view text_;
    // Never larger than the text's size, which the substr calls rely on.
    std::size_t at_ = 0;
};

// The type after "As" at the cursor: "Long", "String * 20", "MSForms.ReturnBoolean", and
// whether "New" stood before it; "()" after it says an array return.
std::string TypeAfterAs(Cursor& c, bool* isNew = nullptr) {
    // Without an As the result is empty and `*isNew` keeps the value it had.
    if (!c.Take("as")) return {};
    const bool made = c.Take("new");
    if (isNew != nullptr) *isNew = made;
    // Takes everything that is left, so names, dimensions and parameters must be read before, and
    // a list must already be cut into items.
    return std::string(StripBlanks(c.Rest()));
}

// Splits a list at commas outside parentheses and strings.
std::vector<std::string_view> ListItems(std::string_view list) {
    std::vector<std::string_view> items;
    int depth = 0;
    bool inString = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        // The step past the end plays a closing comma, which pushes the last item. `a(1, 2) As
        // Long, b` gives two items, because its first comma stands at depth 1. An empty list gives
        // one empty item, which ReadVariable turns down.
        const char c = i < list.size() ? list[i] : ',';
        if (c == '"') inString = !inString;
        if (inString) continue;
        if (c == '(') ++depth;
        // A stray closing parenthesis leaves the depth at 0, so the commas after it still split.
        if (c == ')' && depth > 0) --depth;
        if (c == ',' && depth == 0) {
            items.push_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    return items;
}

// One variable of a declaration list: "WithEvents m As Foo", "a(1 To 3) As Long", "b%".
std::optional<DeclaredVariable> ReadVariable(std::string_view item) {
    Cursor c(item);
    DeclaredVariable v;
    v.withEvents = c.Take("withevents");
    v.name = c.Name(&v.suffix);
    if (v.name.empty()) return std::nullopt;
    std::string dims;
    // `a(1 To 3) As Long` gives the dimensions `(1 To 3)`. The parentheses are put back so that
    // `a()`, whose inside is empty, still differs from a plain `a`.
    if (c.Parenthesised(dims)) v.dimensions = "(" + dims + ")";
    v.type = TypeAfterAs(c, &v.isNew);
    return v;
}

// The longest common start of two branch lists.
std::vector<Branch> CommonStart(const std::vector<Branch>& a, const std::vector<Branch>& b) {
    std::vector<Branch> common;
    // Stops at the first pair that differs, which leaves the nesting both lists lie in:
    // {0,0},{1,0} against {0,0},{1,1} gives {0,0}.
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
        common.push_back(a[i]);
    }
    return common;
}

// The statements of the code, and the header read on the way.
class Reader {
  public:
    Reader(std::string_view text, const DeclarationsReading& reading)
        : text_(text), reading_(reading), allSignatures_(reading.allSignatures) {}

    ModuleDeclarations Read() {
        ReadHeader();
        // The kind is known only once the header is read, and KeepSignature looks at both flags
        // during ReadCode, so the choice has to fall between the two.
        if (!reading_.standardModuleSignatures && result_.kind == ModuleKind::kStandard) {
            allSignatures_ = false;
            noSignatures_ = true;
        }
        ReadCode();
        MergeArms();
        // Moves the result out, so a Reader is good for one Read.
        return std::move(result_);
    }

  private:
    // The header: VERSION, the Begin blocks with their controls, Object lines, Attributes.
    void ReadHeader() {
        struct Open {
            int control;  // index into controls, -1 for the top block or a BeginProperty
            bool property;
        };
        // The nesting of Begin and BeginProperty. While it isn't empty, lines are matched against
        // block keywords and Index only, and whatever else stands there is passed over.
        std::vector<Open> open;
        bool sawVersion = false;
        while (at_ < text_.size()) {
            const TextLine line = LineAt(text_, at_);
            const std::string_view content = StripBlanks(LineContent(text_, line));
            Cursor c(content);
            if (!open.empty()) {
                if (c.Take("beginproperty")) {
                    open.push_back({-1, true});
                } else if (c.Take("endproperty")) {
                    if (!open.empty()) open.pop_back();
                } else if (c.Take("begin")) {
                    FormControl control;
                    control.type = c.Word();
                    control.name = c.Word();
                    // `line_` counts the lines already read, so the current one is one more.
                    control.line = line_ + 1;
                    result_.controls.push_back(std::move(control));
                    open.push_back({static_cast<int>(result_.controls.size()) - 1, false});
                } else if (c.Take("end") && c.AtEnd()) {
                    // AtEnd in the condition makes sure that only a bare End closes the block, not
                    // a longer line that starts with that word.
                    open.pop_back();
                } else if (open.back().control >= 0 && !open.back().property && c.Take("index")) {
                    if (c.TakeChar('=')) {
                        const std::string_view rest = c.Rest();
                        int value = 0;
                        // from_chars stops at the first character that is no digit, so `2  'x`
                        // gives 2. Where no number stands, or one too large for an int, the
                        // control's index stays as it was.
                        const auto [end, error] =
                            std::from_chars(rest.data(), rest.data() + rest.size(), value);
                        if (error == std::errc())
                            result_.controls[open.back().control].index = value;
                    }
                }
            } else if (!sawVersion && line_ == 0 && c.Take("version")) {
                sawVersion = true;
                const std::string rest = LowerCase1252(c.Rest());
                // `VERSION 1.0 CLASS` makes it a class; `VERSION 5.00` says nothing of the kind
                // and leaves it to the Begin line.
                if (rest.find("class") != std::string::npos) result_.kind = ModuleKind::kClass;
            } else if (c.Take("begin")) {
                const std::string type = c.Word();
                // A class module's Begin block holds settings and names no designer, so it must
                // not replace kClass. A designer type, once found, isn't replaced by a later
                // top-level Begin.
                if (result_.formType.empty() && result_.kind != ModuleKind::kClass) {
                    result_.formType = type;
                    result_.kind = KindOfDesigner(type);
                }
                // The designer's own block is no entry in `controls`; with -1 an Index line
                // directly inside it is ignored.
                open.push_back({-1, false});
            } else if (c.Take("object") || (c.Take("attribute") && ReadAttribute(c))) {
            } else if (!content.empty()) {
                // The first line that is neither blank nor part of the header starts the code.
                // Leaving before `at_` and `line_` move on hands this same line to LogicalLines,
                // with the right number.
                break;
            }
            at_ = line.end;
            ++line_;
            if (!line.HasLineEnd()) break;
        }
    }

    // Types are compared in lower case, so the case written in the file doesn't matter. One that
    // isn't listed, an empty one included, gives kOtherDesigner.
    static ModuleKind KindOfDesigner(std::string_view type) {
        const std::string lower = LowerCase1252(type);
        if (lower == "vb.form") return ModuleKind::kForm;
        if (lower == "vb.mdiform") return ModuleKind::kMdiForm;
        if (lower == "vb.usercontrol") return ModuleKind::kUserControl;
        if (lower == "vb.propertypage") return ModuleKind::kPropertyPage;
        if (lower == "vb.userdocument") return ModuleKind::kUserDocument;
        if (lower == "{c62a69f0-16dc-11ce-9e98-00aa00574a4f}") return ModuleKind::kUserForm;
        return ModuleKind::kOtherDesigner;
    }

    // An Attribute line of the header: VB_Name and VB_Base are kept. Always true.
    bool ReadAttribute(Cursor& c) {
        const std::string name = c.Name();
        // Even without an equals sign the answer is true: a false would make ReadHeader take the
        // line for code and end the header there.
        if (!c.TakeChar('=')) return true;
        if (EqualsIgnoringCase(name, "VB_Name")) result_.name = c.Literal();
        if (EqualsIgnoringCase(name, "VB_Base")) result_.base = c.Literal();
        return true;
    }

    // The statements of the next logical line after the header (several where colons part
    // it) into `out`; false after the last. The code is read a line at a time rather than
    // split whole first: a large module's statements would cost more than its text.
    bool NextStatements(std::vector<Statement>& out) {
        out.clear();
        // A comment ends its logical line even after " _".
        if (!lines_) lines_.emplace(text_, ContinuedComment::kEndsLine, at_, line_);
        // Blank lines and lines with only a comment give no statement, so reading goes on until
        // one does; a true result means `out` holds at least one.
        while (out.empty()) {
            if (!lines_->Next(code_, codeLine_)) return false;
            at_ = lines_->Offset();
            line_ = lines_->LinesRead();
            Split(code_, codeLine_, out);
        }
        return true;
    }

    static void Split(std::string_view code, int line, std::vector<Statement>& out) {
        const std::string_view stripped = StripBlanks(code);
        // A directive or a Rem takes the whole line.
        if (stripped.starts_with('#') || StartsWithIgnoringCase(stripped, "rem ") ||
            EqualsIgnoringCase(stripped, "rem")) {
            // Kept in one piece, because a colon parts nothing here: `Rem a: Sub B()` must not
            // yield a procedure B.
            if (!stripped.empty()) out.push_back({std::string(stripped), line});
            return;
        }
        for (const std::string_view part : StatementsOfLine(code)) {
            out.push_back({std::string(part), line});
        }
    }

    // Reads a scope keyword and Static; true when one was there.
    static bool TakeScope(Cursor& c, DeclaredScope& scope, bool& isStatic) {
        bool any = false;
        // Each pass takes one keyword, so they may come in either order, as in `Private Static` or
        // `Static Private`. If two scopes are given, the later one stays.
        for (bool more = true; more;) {
            more = false;
            if (c.Take("public")) {
                scope = DeclaredScope::kPublic;
            } else if (c.Take("private")) {
                scope = DeclaredScope::kPrivate;
            } else if (c.Take("friend")) {
                scope = DeclaredScope::kFriend;
            } else if (c.Take("global")) {
                scope = DeclaredScope::kGlobal;
            } else if (c.Take("static")) {
                isStatic = true;
            } else {
                // `more` is false at this point, so the continue ends the loop and skips the line
                // that would set both flags.
                continue;
            }
            more = any = true;
        }
        return any;
    }

    // A procedure's declaration: the kind and name, then the rest.
    static bool ReadProcedureHead(Cursor& c, MemberKind& kind, std::string& name,
                                  ProcedureDeclaration& declaration) {
        // On false the cursor may have moved and `kind` may be unset, so callers pass a cursor
        // they can give up and use `kind` and `name` only after true.
        if (c.Take("sub")) {
            kind = MemberKind::kSub;
        } else if (c.Take("function")) {
            kind = MemberKind::kFunction;
        } else if (c.Take("property")) {
            if (c.Take("get")) {
                kind = MemberKind::kPropertyGet;
            } else if (c.Take("let")) {
                kind = MemberKind::kPropertyLet;
            } else if (c.Take("set")) {
                kind = MemberKind::kPropertySet;
            } else {
                return false;
            }
        } else {
            return false;
        }
        char suffix = 0;
        name = c.Name(&suffix);
        if (name.empty()) return false;
        std::string list;
        if (c.Parenthesised(list)) declaration.parameters = ReadParameterList(list);
        std::string type = TypeAfterAs(c);
        // In `Function F() As Long()` the first parentheses went to the parameter list, so the
        // type reads `Long()`. It is stored as `Long` with returnsArray set.
        if (type.size() >= 2 && type.substr(type.size() - 2) == "()") {
            declaration.returnsArray = true;
            type = std::string(StripBlanks(std::string_view(type).substr(0, type.size() - 2)));
        }
        // The As clause goes first; the type character counts only without one, as in `Function
        // F$()`. With neither, the return type stays empty.
        if (type.empty() && suffix != 0) type = std::string(TypeOfTypeCharacter(suffix));
        declaration.returnType = std::move(type);
        return true;
    }

    void Directive(const Statement& s) {
        // ReadCode passes only statements that start with `#`, so dropping one character is in
        // range. Blanks after it are skipped, and directives other than the ones tested, such as
        // #Const, change nothing.
        Cursor c(std::string_view(s.text).substr(1));
        if (c.Take("if")) {
            ConditionalBlock block;
            block.armLines.push_back(s.text);
            block.line = s.line;
            result_.blocks.push_back(std::move(block));
            // The block is held by its index, which stays right when `blocks` grows and moves its
            // elements. Arm 0 is the one the #If itself opens.
            open_.push_back({static_cast<int>(result_.blocks.size()) - 1, 0});
        } else if (c.Take("elseif") || c.Take("else")) {
            // back() on an empty stack would be undefined, so a stray directive is noted as a
            // problem and otherwise ignored.
            if (open_.empty()) {
                Problem(s.line, "#Else without #If");
                return;
            }
            ConditionalBlock& block = result_.blocks[open_.back().block];
            block.armLines.push_back(s.text);
            // The condition above has already taken either word, so the text is asked again which
            // it was; only a plain #Else sets hasElse.
            if (!StartsWithIgnoringCase(StripBlanks(std::string_view(s.text).substr(1)), "elseif"))
                block.hasElse = true;
            // Keeps the arm number equal to the index in armLines of the line that opened it:
            // after #If, #ElseIf and #Else the arm is 2.
            ++open_.back().arm;
        } else if (c.Take("end")) {
            if (open_.empty()) {
                Problem(s.line, "#End If without #If");
                return;
            }
            result_.blocks[open_.back().block].endLine = s.text;
            open_.pop_back();
        }
    }

    // The declaration's text, and its parameters only where they are kept.
    void KeepSignature(std::string_view name, const Statement& s,
                       ProcedureDeclaration& declaration) const {
        // Unless all signatures are kept, an underscore in the name decides: `Command1_Click`
        // keeps its text and parameters, `Helper` loses both. `noSignatures_` switches that
        // exception off. Kind, name, scope, line and branches are recorded either way.
        if (allSignatures_ || (!noSignatures_ && name.find('_') != std::string_view::npos)) {
            declaration.text = s.text;
        } else {
            declaration.parameters = {};
        }
    }

    void Problem(int line, std::string_view what) {
        result_.problems.push_back("line " + std::to_string(line) + ": " + std::string(what));
    }

    void ReadCode() {
        enum class Inside { kNothing, kProcedure, kEnum, kType };
        // Lives outside the loop because a body spans many lines. It also keeps what stands in a
        // body, such as a local Dim, from being read as a declaration of the module.
        Inside inside = Inside::kNothing;
        std::vector<Statement> line;
        while (NextStatements(line)) {
            // The state carries over between statements of one line too, so `Sub A(): End Sub`
            // opens and closes a procedure within this loop.
            for (const Statement& s : line) {
                // Tested before any body is looked at, because an #If inside a procedure, Enum or
                // Type has to change `open_` as well.
                if (s.text.starts_with('#')) {
                    Directive(s);
                    continue;
                }
                Cursor c(s.text);
                if (c.Take("rem") || c.Take("attribute")) continue;
                if (inside == Inside::kProcedure) {
                    InProcedure(s);
                    // InProcedure reports the End line by setting `procedureOpen_` back to -1.
                    if (procedureOpen_ < 0) inside = Inside::kNothing;
                    continue;
                }
                if (inside == Inside::kEnum || inside == Inside::kType) {
                    Cursor end(s.text);
                    // Either closing line ends whichever of the two bodies is open. Members of an
                    // Enum are passed over; those of a Type go to the type pushed last, which is
                    // the open one.
                    if (end.Take("end") && (end.Take("enum") || end.Take("type"))) {
                        inside = Inside::kNothing;
                    } else if (inside == Inside::kType) {
                        if (std::optional<DeclaredVariable> member = ReadVariable(s.text)) {
                            member->line = s.line;
                            result_.types.back().members.push_back(std::move(*member));
                        }
                    }
                    continue;
                }
                DeclaredScope scope = DeclaredScope::kUnsaid;
                bool isStatic = false;
                const bool scoped = TakeScope(c, scope, isStatic);
                {
                    // The head is tried on a copy: if this is no procedure, `c` still stands right
                    // after the scope words for the tests below.
                    Cursor head = c;
                    ProcedureDeclaration declaration;
                    MemberKind kind;
                    std::string name;
                    if (ReadProcedureHead(head, kind, name, declaration)) {
                        declaration.scope = scope;
                        declaration.isStatic = isStatic;
                        KeepSignature(name, s, declaration);
                        declaration.line = s.line;
                        declaration.branches = open_;
                        DeclaredProcedure procedure;
                        procedure.kind = kind;
                        procedure.name = std::move(name);
                        procedure.declarations.push_back(std::move(declaration));
                        result_.procedures.push_back(std::move(procedure));
                        procedureOpen_ = static_cast<int>(result_.procedures.size()) - 1;
                        inside = Inside::kProcedure;
                        continue;
                    }
                }
                if (c.Take("declare")) {
                    DeclaredExternal external;
                    external.scope = scope;
                    // A cursor only moves forward, so the reads follow the order of the statement:
                    // PtrSafe, Function or Sub, name, Lib, Alias, parameters, As. A missing Lib or
                    // Alias leaves its field alone, and a Declare with neither Function nor Sub is
                    // dropped.
                    external.ptrSafe = c.Take("ptrsafe");
                    if (c.Take("function")) {
                        external.isFunction = true;
                    } else if (!c.Take("sub")) {
                        continue;
                    }
                    external.name = c.Name();
                    if (c.Take("lib")) external.library = c.Literal();
                    if (c.Take("alias")) external.alias = c.Literal();
                    std::string list;
                    if (c.Parenthesised(list)) external.parameters = ReadParameterList(list);
                    external.returnType = TypeAfterAs(c);
                    external.line = s.line;
                    external.branches = open_;
                    result_.externals.push_back(std::move(external));
                } else if (c.Take("event")) {
                    DeclaredEvent event;
                    event.scope = scope;
                    event.name = c.Name();
                    std::string list;
                    if (c.Parenthesised(list)) event.parameters = ReadParameterList(list);
                    event.line = s.line;
                    event.branches = open_;
                    if (!event.name.empty()) result_.events.push_back(std::move(event));
                } else if (c.Take("implements")) {
                    const std::string name = c.Name();
                    if (!name.empty()) result_.implementsLines.push_back({name, s.line});
                } else if (c.Take("enum")) {
                    result_.enums.push_back(c.Name());
                    inside = Inside::kEnum;
                } else if (c.Take("type")) {
                    DeclaredType type;
                    type.scope = scope;
                    type.name = c.Name();
                    type.line = s.line;
                    result_.types.push_back(std::move(type));
                    inside = Inside::kType;
                } else if (c.Take("const") || c.Take("option") || c.Rest().empty()) {
                } else if (c.Take("dim") || scoped) {
                    if (c.Take("const")) continue;
                    // `Dim` gives the scope only where no scope word stood before; `Private a`
                    // reaches this branch through `scoped` and stays private.
                    if (!scoped) scope = DeclaredScope::kDim;
                    const std::vector<std::string_view> items = ListItems(c.Rest());
                    for (std::string_view item : items) {
                        std::optional<DeclaredVariable> v = ReadVariable(item);
                        if (!v) continue;
                        v->scope = scope;
                        v->line = s.line;
                        // Tells how many items the statement lists: in `Dim a, b As Long` both
                        // variables get 2, and only `b` has a type. Items without a name count
                        // here although they are dropped.
                        v->statementCount = static_cast<int>(items.size());
                        v->branches = open_;
                        result_.variables.push_back(std::move(*v));
                    }
                }
            }
        }
        // The text ended inside a body. The procedure stays in the result, and the problem names
        // the line of its first head.
        if (procedureOpen_ >= 0) {
            Problem(result_.procedures[procedureOpen_].First().line,
                    "a procedure without its End line");
        }
        // With several blocks still open, only the innermost is reported.
        if (!open_.empty()) Problem(result_.blocks[open_.back().block].line, "#If without #End If");
    }

    // A statement inside the open procedure: its end, or a declaration of it in another arm.
    void InProcedure(const Statement& s) {
        // The reference holds for the whole call, since nothing here adds to `procedures`.
        DeclaredProcedure& procedure = result_.procedures[procedureOpen_];
        Cursor c(s.text);
        // The second word matters: `End` alone is a statement of its own, and `End If` closes
        // something else.
        if (c.Take("end") && (c.Take("sub") || c.Take("function") || c.Take("property"))) {
            procedure.endLine = s.line;
            // Begins with the arms open at the End line and cuts them down to what every head
            // shares. Heads under {0,0} and {0,1} with one End Sub after the #End If leave an
            // empty list: the member as a whole stands outside the block.
            procedure.branches = open_;
            for (const ProcedureDeclaration& d : procedure.declarations) {
                procedure.branches = CommonStart(procedure.branches, d.branches);
            }
            procedureOpen_ = -1;
            return;
        }
        // A fresh cursor, because `c` may already have moved past an `End`.
        Cursor head(s.text);
        DeclaredScope scope = DeclaredScope::kUnsaid;
        bool isStatic = false;
        TakeScope(head, scope, isStatic);
        ProcedureDeclaration declaration;
        MemberKind kind;
        std::string name;
        // A head counts as another declaration only with the same kind and name and under other
        // arms than the first. So `Function F(a As LongPtr)` under #If and `Function F(a As Long)`
        // under #Else share one body.
        if (ReadProcedureHead(head, kind, name, declaration) && kind == procedure.kind &&
            EqualsIgnoringCase(name, procedure.name) && open_ != procedure.First().branches) {
            declaration.scope = scope;
            declaration.isStatic = isStatic;
            KeepSignature(procedure.name, s, declaration);
            declaration.line = s.line;
            declaration.branches = open_;
            procedure.declarations.push_back(std::move(declaration));
        }
    }

    // A procedure declared again in the next arm of the block that holds the one before it
    // is one member declared in branches.
    void MergeArms() {
        std::vector<DeclaredProcedure>& all = result_.procedures;
        // Written as `i + 1 < size` because `size() - 1` would wrap round for an empty list.
        for (std::size_t i = 0; i + 1 < all.size();) {
            DeclaredProcedure& a = all[i];
            DeclaredProcedure& b = all[i + 1];
            const bool sameMember = a.kind == b.kind && EqualsIgnoringCase(a.name, b.name);
            // True when the two differ only in the arm of their innermost block. {0,0} and {0,1}
            // pass: same depth, no common start, same block 0. Two procedures both under {0,0}
            // fail, since their common start already has the full length.
            const bool armsOfOneBlock =
                !a.branches.empty() && a.branches.size() == b.branches.size() &&
                CommonStart(a.branches, b.branches).size() + 1 == a.branches.size() &&
                a.branches.back().block == b.branches.back().block;
            if (sameMember && armsOfOneBlock) {
                a.declarations.insert(a.declarations.end(), b.declarations.begin(),
                                      b.declarations.end());
                // The joined member belongs to the block as a whole and no longer to one arm, so
                // its innermost branch goes.
                a.branches.pop_back();
                a.endLine = b.endLine;
                // `b` refers into the vector and is no longer the same procedure after the erase,
                // so its declarations and end line must be taken over first. `i` stays, as the
                // next procedure has moved up to `i + 1`.
                all.erase(all.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                continue;
            }
            ++i;
        }
    }

    std::string_view text_;
    DeclarationsReading reading_;
    bool allSignatures_ = true;
    bool noSignatures_ = false;
    std::size_t at_ = 0;
    int line_ = 0;                       // physical lines read so far
    // Empty until the first NextStatements, because it has to start from the offset and line count
    // that ReadHeader ends with.
    std::optional<LogicalLines> lines_;  // the code's, from the end of the header
    std::string code_;                   // the logical line read last
    int codeLine_ = 0;                   // the physical line it started on
    ModuleDeclarations result_;
    // The #If blocks around the statement being read, outermost first, each as its index in
    // `blocks` and the arm now open.
    std::vector<Branch> open_;
    // Index in `procedures` of the procedure whose End line is still awaited, -1 when there is
    // none.
    int procedureOpen_ = -1;
};

}  // namespace

// The kind is part of the key because Property Get, Let and Set can share one name. The first
// match wins, and null means none. The pointer leads into `procedures` and holds only while that
// vector stays unchanged.
const DeclaredProcedure* ModuleDeclarations::FindProcedure(std::string_view memberName,
                                                           MemberKind memberKind) const {
    for (const DeclaredProcedure& p : procedures) {
        if (p.kind == memberKind && EqualsIgnoringCase(p.name, memberName)) return &p;
    }
    return nullptr;
}

ModuleDeclarations ReadModuleDeclarations(std::string_view moduleText,
                                          const DeclarationsReading& reading) {
    return Reader(moduleText, reading).Read();
}

}  // namespace stubsmith
