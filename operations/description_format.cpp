// The tables of the description format, and the help and the schema written from them.
#include "operations/description_format.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "options/wizard_options.h"

namespace stubsmith {

namespace {

using PD = ProcedureDescription;

// Stores a number as the enumeration member that the template argument names. As the member is
// part of the type, each use in the table is a plain function pointer, and rows for different
// enumerations share one column. The cast checks nothing, so the value must already lie within the
// row's minimum and maximum.
template <typename Enum, Enum PD::*member>
void SetKind(PD& d, int value) {
    d.*member = static_cast<Enum>(value);
}

// The position of a name is its number: NamedValue adds it to the row's minimum and SetKind casts
// the sum to the enumeration. These lists must therefore keep the order of the enumerators, and
// each must have as many names as its row's range has numbers: five here for 0 to 4.
constexpr std::string_view kProcTypes[] = {"Sub", "Function", "Property", "ReadOnlyProperty",
                                           "WriteOnlyProperty"};
constexpr std::string_view kReturnTypes[] = {"Basic", "UserType", "Object", "Class"};
constexpr std::string_view kErrorHandlers[] = {"None", "ResumeNext", "GoTo"};
constexpr std::string_view kTraceModes[] = {"None", "DebugPrint", "Routine"};
constexpr std::string_view kRemarkPlacements[] = {"None", "Before", "After"};

constexpr FieldKind kText = FieldKind::kText;
constexpr FieldKind kTruth = FieldKind::kTruth;
constexpr FieldKind kNumber = FieldKind::kNumber;

// clang-format off
constexpr ProcedureField kProcedureFields[] = {
    {Field::kProcName, kText, 0, 0, &PD::procName, {}, "(required)",
     "the procedure's name; a plain identifier"},
    {Field::kProcType, kNumber, 0, 4, &SetKind<ProcType, &PD::procType>, kProcTypes, "0 (Sub)",
     "the kind: Sub, Function, Property (read-write: a Get, and a Let or Set), "
     "ReadOnlyProperty (a Get), WriteOnlyProperty (a Let or Set); a property takes no "
     "Optional or ParamArray parameters"},
    {Field::kReturnType, kNumber, 0, 3, &SetKind<ReturnType, &PD::returnType>, kReturnTypes,
     "0 (Basic)",
     "where the type of the result comes from: Basic (a basic type), UserType (a user-defined "
     "type), Object (a control or another Visual Basic object), Class (a class of the "
     "project); an object or a class makes a property's second procedure a Property Set"},
    {Field::kReturnTypeName, kText, 0, 0, &PD::returnTypeName, {},
     "\"Integer\" for Basic, \"Object\" for Object, empty for UserType and Class",
     "the type's name; for UserType and Class a plain identifier"},
    {Field::kIsPublic, kTruth, 0, 0, &PD::isPublic, {}, "true", "Public, else Private"},
    {Field::kIsFriend, kTruth, 0, 0, &PD::isFriend, {}, "false",
     "Friend, whatever isPublic says; needs the language level 6 or 7"},
    {Field::kIsStatic, kTruth, 0, 0, &PD::isStatic, {}, "false", "all local variables Static"},
    {Field::kPreventRecursion, kTruth, 0, 0, &PD::preventRecursion, {}, "false",
     "a guard that returns at once from a call made while the procedure runs"},
    {Field::kParameterText, kText, 0, 0, &PD::parameterText, {}, "empty",
     "the parameters, one per line: \"ByVal a As Integer\", \"Optional b\", "
     "\"ParamArray rest\", \"n%\""},
    {Field::kProcessMissing, kTruth, 0, 0, &PD::processMissing, {}, "true",
     "code for missing Optional values and for the items of a ParamArray"},
    {Field::kVariableText, kText, 0, 0, &PD::variableText, {}, "empty",
     "the local variables, one per line: \"x As Long\", \"Static n As Integer\""},
    {Field::kErrorHandler, kNumber, 0, 2, &SetKind<ErrorHandling, &PD::errorHandler>, kErrorHandlers,
     "0 (None)",
     "the error handling of the first procedure: None, ResumeNext (On Error Resume Next), "
     "GoTo (On Error GoTo errorLabel, with an error handler section)"},
    {Field::kErrorLabel, kText, 0, 0, &PD::errorLabel, {},
     "the option ErrorLabelTemplate for procName, when errorHandler is GoTo",
     "the error handler's label; then a plain identifier"},
    {Field::kErrorHandler2, kNumber, 0, 2, &SetKind<ErrorHandling, &PD::errorHandler2>,
     kErrorHandlers, "0 (None)", "the same for the Let or Set procedure of a property"},
    {Field::kErrorLabel2, kText, 0, 0, &PD::errorLabel2, {},
     "the option ErrorLabelTemplate for procName and \"Let\" or \"Set\" (procName alone for a "
     "write-only property), when errorHandler2 is GoTo",
     "the label of the Let or Set procedure's error handler; then a plain identifier"},
    {Field::kRemarkPlacement, kNumber, 0, 2, &SetKind<RemarkPlacement, &PD::remarkPlacement>,
     kRemarkPlacements, "the option RemarkBanner",
     "the remark banner: None (the remark alone, after the first line), Before the "
     "declaration line, or After it"},
    {Field::kTraceMode, kNumber, 0, 2, &SetKind<TraceMode, &PD::traceMode>, kTraceModes, "0 (None)",
     "trace statements: None, DebugPrint (Debug.Print statements), Routine (calls of the "
     "option TraceRoutine)"},
    {Field::kTraceEnter, kTruth, 0, 0, &PD::traceEnter, {}, "the option TraceEnter",
     "trace the entry"},
    {Field::kTraceExit, kTruth, 0, 0, &PD::traceExit, {}, "the option TraceExit", "trace the exit"},
    {Field::kTraceErrors, kTruth, 0, 0, &PD::traceErrors, {}, "the option TraceErrors",
     "trace the errors that the error handler takes"},
    {Field::kTraceAsComment, kTruth, 0, 0, &PD::traceAsComment, {}, "the option TraceRem",
     "the trace statements commented out"},
    {Field::kTraceInIfBlock, kTruth, 0, 0, &PD::traceInIfBlock, {}, "the option TraceIfBlock",
     "the trace statements inside #If Trace Then ... #End If"},
    {Field::kUsePrivateVariable, kTruth, 0, 0, &PD::usePrivateVariable, {}, "false",
     "back a property by a private member variable of the module"},
    {Field::kPrivateVariableName, kText, 0, 0, &PD::privateVariableName, {},
     "the option PrivatePropTemplate for procName, when usePrivateVariable is set",
     "the private variable; then an identifier (a type character is allowed)"},
    {Field::kEnumValuesText, kText, 0, 0, &PD::enumValuesText, {}, "empty",
     "the values of an enumerated property (of type String or Variant, without parameters, "
     "backed by a private variable), one per line"},
    {Field::kEnumUseConstants, kTruth, 0, 0, &PD::enumUseConstants, {}, "the option AddEnumConst",
     "a constant for each enumerated value"},
    {Field::kEnumFirstValue, FieldKind::kTextOrInteger, 0, 0, &PD::enumFirstValue, {},
     "the option EnumFirstValue", "the number of the first enumerated value"},
    {Field::kEnumCaseSensitive, kTruth, 0, 0, &PD::enumCaseSensitive, {}, "false",
     "match the enumerated values with regard to case"},
    {Field::kRemark, kText, 0, 0, &PD::remark, {}, "empty", "the remark (%R of the banner)"},
    {Field::kAddParamDescription, kTruth, 0, 0, &PD::addParamDescription, {},
     "the option AddParamDescription",
     "the banner's parameter list (%L), with a line for each parameter"},
    {Field::kDescription, kText, 0, 0, &PD::description, {}, "empty",
     "the member's description, on one line: written into a module file as Attribute "
     "Name.VB_Description = \"...\" after the declaration (not on the clipboard, nor in a body "
     "alone)"},
};

// The help prints these rows in this order, and the schema takes their meanings and defaults from
// here. The schema's types, however, are written one by one in DescriptionSchema: a new row shows
// up in the help by itself, but in the schema only once a `described` call is added there.
const TopLevelField kTopLevelFields[] = {
    {"$schema", "text", "none",
     "the description's JSON Schema, for editors (stubsmith-cli help schema prints it; it is "
     "installed as share/stubsmith/description.schema.json); ignored"},
    {"now", "text YYYY-MM-DDTHH:MM:SS", "the current local time",
     "the clock that %D (mm-dd-yyyy) and %T (hh:mm) read; a real date and time"},
    {"optionsFile", "text", "none",
     "an options file, relative to the description's folder (the current directory for "
     "standard input), read over the built-in defaults before \"options\""},
    {"options", "object", "the built-in defaults",
     "options by their exact names (below), over the defaults and the options file"},
    {"finishMode", "integer from 0 to 7", "0",
     "bits of the Finish variant: 1 body only, 2 keep open, 4 restart; only 1 changes the "
     "code: the body alone, for one procedure that is not a read-write property, with no "
     "module-level declarations"},
    {"declares", "non-empty array of objects", "none",
     "external procedures of libraries (below), written as Declare statements before the "
     "procedures and inserted among a module's declarations; with them \"procedures\" may be "
     "left out"},
    {"procedures", "non-empty array of objects", "(required)",
     "the procedures in order: all but the last are queued as by Add New, the last is the "
     "one on the wizard's pages at Finish"},
};

// Unlike the lists above, these names come with no numeric range: the help says "one of" and the
// schema takes the names alone, not 0 or 1.
constexpr std::string_view kDeclareKinds[] = {"Sub", "Function"};

// Help and schema both loop over these rows, so their order is the order of output. The text
// "(required)" is a marker that the help turns into "; required" and the schema leaves out. The
// schema's own list of required fields is written separately in DescriptionSchema and must agree
// with it.
const DeclareField kDeclareFields[] = {
    {"name", FieldKind::kText, {}, "(required)",
     "the procedure's name in Visual Basic; a plain identifier"},
    {"lib", FieldKind::kText, {}, "(required)", "the library that holds it: \"user32\""},
    {"alias", FieldKind::kText, {}, "none",
     "its name in the library, where it differs: \"GetWindowTextA\""},
    {"kind", FieldKind::kNumber, kDeclareKinds, "\"Function\"", "Sub or Function"},
    {"parameterText", FieldKind::kText, {}, "empty",
     "the parameters, one per line, as a procedure's: \"ByVal hWnd As LongPtr\"; LongPtr "
     "marks a pointer-sized value"},
    {"returnType", FieldKind::kText, {}, "\"Long\"",
     "the type a Function returns; LongPtr for a pointer-sized one"},
    {"isPublic", FieldKind::kTruth, {}, "false",
     "Public, else Private; a Declare is Public only in a standard module, and is written "
     "Private (with a warning) into any other"},
};

// The words for one option. Its type, range and default are not repeated here; they come from its
// OptionKey when the help and the schema are written.
struct OptionDoc {
    std::string_view name;
    std::string_view meaning;
};

// Rows are found by exact name through OptionMeaning, so their order does not matter. A name that
// differs from its OptionKey even in case would leave that option without a meaning in the help.
const OptionDoc kOptionDocs[] = {
    {"ShowLocalVariables", "0 hides the wizard's local-variables page"},
    {"ShowTrace", "0 hides the wizard's trace page"},
    {"ErrorLabelTemplate", "the template of the error handlers' labels"},
    {"ErrorHandlerStatement", "the statement that ends an error handler; empty for none"},
    {"TraceRoutine", "the routine that trace calls go to (traceMode Routine)"},
    {"TraceEnterTemplate", "the text traced on entry"},
    {"TraceExitTemplate", "the text traced on exit"},
    {"TraceErrorTemplate", "the text traced when an error is handled"},
    {"TraceEnter", "the start of traceEnter (a check box's state)"},
    {"TraceExit", "the start of traceExit"},
    {"TraceErrors", "the start of traceErrors"},
    {"TraceRem", "the start of traceAsComment"},
    {"TraceIfBlock", "the start of traceInIfBlock"},
    {"IndentTabs", "tab characters per level of indentation"},
    {"TabSpaces", "blanks per tab when code goes into a code window or a module"},
    {"ExitLabelTemplate", "the template of the exit label"},
    {"RecursionVariableTemplate", "the name of the recursion guard's variable"},
    {"LanguageLevel",
     "the version of Visual Basic the code is for: 4 VB4, 6 VB5 and VB6 (5 means 6 too), "
     "7 VBA7; --language wins over it. When nothing sets it, insert takes the level that the "
     "project shows, else 4"},
    {"Encoding",
     "options files only: the encoding of the modules that are not UTF-8 and of what generate "
     "writes (windows-1251, 1251, utf-8 ...); --encoding wins over it; Windows-1252 when "
     "nothing sets it"},
    {"PrivatePropTemplate", "the template of a property's private variable"},
    {"AddEnumConst", "the start of enumUseConstants"},
    {"EnumFirstValue", "the start of enumFirstValue"},
    {"EnumConstTemplate",
     "the template of the enumerated values' constants (%V the value, %N its number)"},
    {"RemarkBanner", "the start of remarkPlacement: 0 None, 1 Before, 2 After"},
    {"RemarkMaxLength", "the width at which the remark is wrapped"},
    {"AddParamDescription", "the start of addParamDescription"},
    {kRemarkLinesKey,
     "the remark banner's template, by line: an object of texts \"1\" to \"20\" (%R the "
     "remark, %L the parameter list, %N a line break); lines left out keep the built-in "
     "banner's (lines 1 to 8) or stay empty"},
    {kAuthorNameKey,
     "what %A inserts; default $STUBSMITH_AUTHOR, else the account's full name, else the "
     "login name; always one line"},
};
// clang-format on

// --- Writing JSON and wrapped text ------------------------------------------------------------

std::string JsonText(std::string_view text) {
    // Quotes a text as a JSON string. Quotation marks and backslashes are the characters escaped;
    // the rest, UTF-8 bytes included, pass unchanged. JSON wants control characters escaped too,
    // so the texts given here must not hold line breaks or tabs. The three characters a"b come out
    // as "a\"b".
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

// Words of `text` wrapped at `width`, the first line after `indent` blanks and the others
// after `hanging` blanks.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t hanging,
                    std::size_t width = 78) {
    std::string out;
    std::string line(indent, ' ');
    // True while `line` holds nothing but its indentation. The size of `line` cannot tell that,
    // since the indentation counts in it.
    bool empty = true;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        // Takes the word away together with the one blank after it. Without the npos case, the
        // last word would never be removed and the loop would not end.
        text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
        // The 1 is the blank that will go before the word, and the width includes the indentation.
        // At width 78, a line of 70 takes a word of 7 (70 + 1 + 7 = 78), while a word of 8 starts
        // a new line. A word on an empty line is never put off, so one longer than the width
        // stands unbroken on its own line. Lengths are in bytes.
        if (!empty && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.assign(hanging, ' ');
            empty = true;
        }
        if (!empty) line += ' ';
        line += word;
        empty = false;
    }
    // Writes the last line, which the loop leaves pending. A text without words gives no output at
    // all, not even an indented blank line.
    if (!empty) out += line + "\n";
    return out;
}

// Puts quotation marks around each name without escaping, which suits the plain identifiers of the
// name lists; for output that must be JSON, EnumSchema goes through JsonText instead.
std::string NamesText(std::span<const std::string_view> names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += "\"" + std::string(names[i]) + "\"";
    }
    return out;
}

std::string FieldType(const ProcedureField& field) {
    // There is no default case, so a compiler that checks switches over enumerations can point out
    // a kind added without its words here.
    switch (field.kind) {
        case FieldKind::kText:
            return "text";
        case FieldKind::kNumber:
            return AcceptedText(field);
        case FieldKind::kTruth:
            return "true or false (or a check box's state 0, 1, 2)";
        case FieldKind::kTextOrInteger:
            return "text or integer";
    }
    return {};
}

std::string OptionTypeText(const OptionKey& key) {
    // The order of the tests matters: a text option has no range to show, and a list of values is
    // narrower than the range, so it wins over minValue and maxValue. OptionSchema decides in the
    // same order, which keeps help and schema in agreement.
    if (key.type == OptionType::kText) return "text";
    if (!key.values.empty()) {
        std::string out;
        for (std::size_t i = 0; i < key.values.size(); ++i) {
            // Puts " or " before the last value and a comma before the others: for three values 4,
            // 6 and 7, index 1 gets ", " and index 2 gets " or ", which gives "4, 6 or 7".
            if (i > 0) out += i + 1 == key.values.size() ? " or " : ", ";
            out += std::to_string(key.values[i]);
        }
        return out;
    }
    return "an integer from " + std::to_string(key.minValue) + " to " +
           std::to_string(key.maxValue);
}

std::string OptionDefault(const OptionKey& key) {
    // The quotation marks make an empty default visible: it becomes a pair of quotes, which is not
    // an empty string, so WithDescription still writes its "Default:" sentence.
    if (key.type == OptionType::kText) return JsonText(key.defaultText);
    return std::to_string(key.defaultNumber);
}

// The schema of a number option, or of a number field and its names.
std::string NumberSchema(std::int64_t min, std::int64_t max) {
    // Both bounds belong to the range, as JSON Schema defines minimum and maximum. NumberSchema(0,
    // 7) accepts 0 and 7 and refuses 8.
    return "{\"type\": \"integer\", \"minimum\": " + std::to_string(min) +
           ", \"maximum\": " + std::to_string(max) + "}";
}

std::string EnumSchema(std::span<const std::string_view> names) {
    // An empty list would give an enum that no value can match, so callers test that there are
    // names before they call this.
    std::string out = "{\"enum\": [";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += JsonText(names[i]);
    }
    return out + "]}";
}

std::string WithDescription(std::string schema, std::string_view meaning,
                            std::string_view defaultText) {
    // The schema's object without its closing brace, then the words for the editor.
    schema.pop_back();
    // `schema` must be an object with at least one member, since what follows starts with a comma.
    // For the field traceExit, {"$ref": "#/$defs/truth"} becomes {"$ref": "#/$defs/truth",
    // "description": "trace the exit. Default: the option TraceExit."}. A description beside a
    // $ref is allowed in the 2020-12 draft that the schema declares.
    std::string words(meaning);
    // "(required)" marks a field that has no default, so it must not be printed as one; an empty
    // text likewise means that there is nothing to say.
    if (!defaultText.empty() && defaultText != "(required)") {
        words += ". Default: " + std::string(defaultText) + ".";
    }
    return schema + ", \"description\": " + JsonText(words) + "}";
}

std::string ProcedureFieldSchema(const ProcedureField& field) {
    switch (field.kind) {
        case FieldKind::kText:
            return "{\"type\": \"string\"}";
        case FieldKind::kNumber:
            // A number field with names accepts either form, so procType may be 1 or "Function".
            // Without names the integer schema stands alone, which avoids an empty enum inside
            // anyOf.
            if (field.names.empty()) return NumberSchema(field.minValue, field.maxValue);
            return "{\"anyOf\": [" + NumberSchema(field.minValue, field.maxValue) + ", " +
                   EnumSchema(field.names) + "]}";
        case FieldKind::kTruth:
            // Refers to the definition that DescriptionSchema writes under "$defs" as "truth"; the
            // two names must change together.
            return "{\"$ref\": \"#/$defs/truth\"}";
        case FieldKind::kTextOrInteger:
            // The integer may be anything that fits in 32 signed bits, -2147483648 to 2147483647.
            // A number outside that range must be given as text to satisfy the schema.
            return "{\"anyOf\": [{\"type\": \"string\"}, " +
                   NumberSchema(std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max()) +
                   "]}";
    }
    return "{}";
}

std::string OptionSchema(const OptionKey& key) {
    if (key.type == OptionType::kText) return "{\"type\": \"string\"}";
    // The values go in as bare numbers, not through JsonText: in JSON Schema the enum member "4"
    // would match the text and not the number 4.
    if (!key.values.empty()) {
        std::string out = "{\"enum\": [";
        for (std::size_t i = 0; i < key.values.size(); ++i) {
            if (i > 0) out += ", ";
            out += std::to_string(key.values[i]);
        }
        return out + "]}";
    }
    return NumberSchema(key.minValue, key.maxValue);
}

// An object's properties, one per line at `indent`.
template <typename Each>
std::string Properties(std::size_t count, std::string_view indent, Each each) {
    // `each` gives one complete member for an index, without indentation or comma. Commas go after
    // all members but the last, because JSON allows no trailing comma: three members end in ",\n",
    // ",\n" and "\n". The result ends in a line break, which DescriptionSchema relies on when it
    // adds more members; a count of 0 gives an empty text.
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += std::string(indent) + each(i) + (i + 1 < count ? ",\n" : "\n");
    }
    return out;
}

}  // namespace

// The rows stand in the order of Field, each at its field's place.
constexpr bool RowsInOrder() {
    // Runs at compile time. The loop catches rows that are swapped, doubled or missing in the
    // middle, as the first row out of place no longer matches its index.
    for (std::size_t i = 0; i < std::size(kProcedureFields); ++i) {
        if (IndexOf(kProcedureFields[i].field) != i) return false;
    }
    // A row missing at the end leaves all the others in place and passes the loop; comparing the
    // counts is what finds it.
    return std::size(kProcedureFields) == kFieldCount;
}
static_assert(RowsInOrder(), "kProcedureFields must have one row per Field, in its order");

std::span<const ProcedureField, kProcedureFieldCount> ProcedureFields() { return kProcedureFields; }

const ProcedureField* FindProcedureField(std::string_view name) {
    // Every field of every procedure of a description is looked up here: the names are
    // grouped by their length once, so that a lookup compares with a few names only.
    static constexpr std::size_t kLongest = 32;
    // The index is the length of the name, from 0 to 32, hence one element more than kLongest. The
    // lists hold pointers into kProcedureFields, which lives as long as the program, so the
    // results of a lookup stay valid.
    struct ByLength {
        std::array<std::vector<const ProcedureField*>, kLongest + 1> names;
        ByLength() {
            for (const ProcedureField& field : kProcedureFields) {
                // `at` checks the index: a field whose name is longer than kLongest would throw
                // std::out_of_range at the first lookup instead of writing past the array. Raise
                // kLongest before adding such a name.
                names.at(field.name.size()).push_back(&field);
            }
        }
    };
    // Built at the first call. The language makes this initialisation happen once even when
    // several threads arrive together, and afterwards the lists are only read, so lookups need no
    // lock.
    static const ByLength byLength;
    // Must come before the index below, which is unchecked. The name is what a description's
    // writer typed and may have any length.
    if (name.size() > kLongest) return nullptr;
    for (const ProcedureField* field : byLength.names[name.size()]) {
        // The comparison regards case: "procname" falls into the same group of eight-letter names
        // as "procName" but is not found.
        if (field->name == name) return field;
    }
    return nullptr;
}

std::optional<int> NamedValue(const ProcedureField& field, std::string_view name) {
    // Turns a name into its number, the counterpart of writing the number itself. In the row of
    // procType, "Function" stands at index 1 and the minimum is 0, so the result is 1, which that
    // row's SetKind can take. A field without names, an unknown name or one in another case gives
    // nullopt.
    for (std::size_t i = 0; i < field.names.size(); ++i) {
        if (field.names[i] == name) return field.minValue + static_cast<int>(i);
    }
    return std::nullopt;
}

std::string AcceptedText(const ProcedureField& field) {
    // For traceMode this gives: an integer from 0 to 2 or one of "None", "DebugPrint", "Routine".
    // FieldType uses it for the help, so a change of wording shows there too.
    std::string text = "an integer from " + std::to_string(field.minValue) + " to " +
                       std::to_string(field.maxValue);
    if (!field.names.empty()) text += " or one of " + NamesText(field.names);
    return text;
}

std::span<const TopLevelField> TopLevelFields() { return kTopLevelFields; }

std::span<const DeclareField> DeclareFields() { return kDeclareFields; }

std::string_view OptionMeaning(std::string_view name) {
    // An option without a row gives an empty view, for which the help prints its heading line
    // alone. The views returned point at string literals, so callers may keep them.
    for (const OptionDoc& doc : kOptionDocs) {
        if (doc.name == name) return doc.meaning;
    }
    return {};
}

std::string DescriptionHelp() {
    // Running text goes through Wrapped, which breaks at blanks; the example and the introductions
    // of the sections are broken by hand, since Wrapped would rearrange their lines and lose the
    // example's indentation.
    std::string out =
        "The description that generate and insert read\n\n" +
        Wrapped(
            "A description is one UTF-8 JSON object (strict JSON: no comments, no trailing "
            "commas). Every field is optional except \"procedures\" (which a description with "
            "\"declares\" may leave out), a procedure's \"procName\" and a declare's "
            "\"name\" and \"lib\"; an unknown field is an error, with the name it was most likely "
            "meant to be. Texts are UTF-8 in the description and Windows-1252 in the code; "
            "lines are separated by \"\\n\" (a \"\\r\\n\" or a \"\\r\" alone counts as one "
            "line break). stubsmith-cli help schema prints the description's JSON Schema.",
            0, 0) +
        "\nExample:\n"
        "  {\"now\": \"1997-02-03T09:05:59\", \"options\": {\"AuthorName\": \"Ann\"},\n"
        "   \"procedures\": [{\"procName\": \"Calc\", \"procType\": \"Function\",\n"
        "                   \"returnTypeName\": \"Long\",\n"
        "                   \"parameterText\": \"ByVal a As Integer\"}]}\n" +
        Wrapped(
            "Every Function and Property Get ends with \"Name = result\" (\"Set Name = result\" "
            "for an object): a placeholder that you replace with the value it returns; "
            "\"result\" is declared nowhere.",
            0, 0);
    // Appends one entry to `out`, which it holds by reference, so the calls must stand in the
    // order of the output. The heading starts at column 2 and continues at 4; the meaning stands
    // at 6. A heading reads, for example: "finishMode": integer from 0 to 7; default: 0.
    const auto entry = [&out](std::string_view name, const std::string& type,
                              std::string_view defaultText, std::string_view meaning) {
        const std::string head =
            "\"" + std::string(name) + "\": " + type +
            (defaultText == "(required)" ? "; required" : "; default: " + std::string(defaultText));
        out += Wrapped(head, 2, 4);
        out += Wrapped(meaning, 6, 6);
    };
    out += "\nTop level:\n";
    for (const TopLevelField& field : kTopLevelFields) {
        entry(field.name, std::string(field.type), field.defaultText, field.meaning);
    }
    out +=
        "\nA procedure (each item of \"procedures\"): every field starts as the wizard's\n"
        "pages stand right after loading with the options.\n";
    for (const ProcedureField& field : kProcedureFields) {
        entry(field.name, FieldType(field), field.defaultText, field.meaning);
    }
    out +=
        "\nA declare (each item of \"declares\"): at the language level 7 the pair that\n"
        "compiles in VBA7 (Declare PtrSafe, LongPtr) and before it (Declare, Long),\n"
        "inside #If VBA7 Then ... #Else ... #End If; at levels 4 and 6 the plain\n"
        "Declare.\n";
    for (const DeclareField& field : kDeclareFields) {
        // Any kind but a truth value starts as "text", and a list of names then replaces that. The
        // field `kind` is of kind kNumber but has names, so it reads: one of "Sub", "Function".
        std::string type = field.kind == FieldKind::kTruth ? "true or false" : "text";
        if (!field.names.empty()) type = "one of " + NamesText(field.names);
        entry(field.name, type, field.defaultText, field.meaning);
    }
    out +=
        "\nOptions (the object \"options\"), by their exact names; template placeholders\n"
        "are %P the procedure's name, %A the author, %D the date, %T the time:\n";
    for (const OptionKey& key : OptionKeys()) {
        // OptionKeys also covers keys that a description does not take; DescriptionSchema applies
        // the same filter, and the two must stay alike so that the help offers no option that the
        // schema refuses.
        if (!key.inDescription) continue;
        entry(key.name, OptionTypeText(key), OptionDefault(key), OptionMeaning(key.name));
    }
    // These two get their type and default in words here instead of from an OptionKey: one is an
    // object of texts, and the default of the other depends on the user.
    entry(kRemarkLinesKey, "object of texts \"1\" to \"20\"", "the built-in banner",
          OptionMeaning(kRemarkLinesKey));
    entry(kAuthorNameKey, "text", "the user's name", OptionMeaning(kAuthorNameKey));
    return out;
}

std::string DescriptionSchema() {
    // Shared by the truth fields of procedures and declares through "#/$defs/truth". It takes a
    // boolean or an integer from 0 to 2, because these fields also accept the state of a check
    // box.
    const std::string truth =
        "{\"anyOf\": [{\"type\": \"boolean\"}, " + NumberSchema(0, 2) +
        "], \"description\": \"true or false, or a check box's state: 0, 1 or 2 (not 0 is "
        "set)\"}";
    // Filtered into a list first, since Properties needs the final count to know which member goes
    // without a comma.
    std::vector<OptionKey> keys;
    for (const OptionKey& key : OptionKeys()) {
        if (key.inDescription) keys.push_back(key);
    }
    std::string options = Properties(keys.size(), "        ", [&](std::size_t i) {
        const OptionKey& key = keys[i];
        return JsonText(key.name) + ": " +
               WithDescription(OptionSchema(key), OptionMeaning(key.name), OptionDefault(key));
    });
    // Properties ends its last member with a bare line break. The index size() - 1 is the place of
    // that line break, so the comma goes in just before it and the two members below can follow.
    // This needs at least one option in `keys`: on an empty text the index would wrap round and
    // insert would throw.
    options.insert(options.size() - 1, ",");
    // The pattern takes the keys "1" to "9", "10" to "19" and "20"; "0", "01" and "21" are
    // refused. The empty default text keeps a "Default:" sentence out, as the meaning already
    // tells what happens to lines left out.
    options += "        " + JsonText(kRemarkLinesKey) + ": " +
               WithDescription(
                   "{\"type\": \"object\", \"propertyNames\": {\"pattern\": "
                   "\"^([1-9]|1[0-9]|20)$\"}, \"additionalProperties\": "
                   "{\"type\": \"string\"}}",
                   OptionMeaning(kRemarkLinesKey), "") +
               ",\n";
    // The last member of the options, so it ends without a comma. Anything added after it needs
    // one here.
    options += "        " + JsonText(kAuthorNameKey) + ": " +
               WithDescription("{\"type\": \"string\"}", OptionMeaning(kAuthorNameKey), "") + "\n";
    const std::string procedure =
        Properties(std::size(kProcedureFields), "        ", [](std::size_t i) {
            const ProcedureField& field = kProcedureFields[i];
            return JsonText(field.name) + ": " +
                   WithDescription(ProcedureFieldSchema(field), field.meaning, field.defaultText);
        });
    const std::string declare =
        Properties(std::size(kDeclareFields), "        ", [](std::size_t i) {
            const DeclareField& field = kDeclareFields[i];
            // The first test that holds decides. `kind` is caught by its names and becomes an
            // enum; name and lib, the two required fields, must have at least one character;
            // alias, parameterText and returnType may be any text, even an empty one.
            std::string schema = field.kind == FieldKind::kTruth ? "{\"$ref\": \"#/$defs/truth\"}"
                                 : !field.names.empty()          ? EnumSchema(field.names)
                                 : field.name == "name" || field.name == "lib"
                                     ? "{\"type\": \"string\", \"minLength\": 1}"
                                     : "{\"type\": \"string\"}";
            return JsonText(field.name) + ": " +
                   WithDescription(std::move(schema), field.meaning,
                                   field.defaultText == "(required)" ? "" : field.defaultText);
        });
    // Finds a row by its exact name and returns a copy. For a name that is not in kTopLevelFields
    // it gives an empty row, and the property would appear without a meaning, so the names used
    // below must match the table.
    const auto top = [](std::string_view name) {
        for (const TopLevelField& field : kTopLevelFields) {
            if (field.name == name) return field;
        }
        return TopLevelField{};
    };
    // Gives one top-level member at its indentation but without a comma or line break; the text
    // below supplies both, and none after the last member.
    const auto described = [&](std::string_view name, std::string schema) {
        const TopLevelField field = top(name);
        return "    " + JsonText(name) + ": " +
               WithDescription(std::move(schema), field.meaning, field.defaultText);
    };
    // Puts the parts together; options, declare and procedure already end in a line break, so
    // their closing braces follow directly. Unknown fields are refused at each level by
    // additionalProperties, which is why even the ignored "$schema" has to be listed. The anyOf
    // asks for procedures or declares and allows both. The pattern of "now" checks the shape
    // alone: 1997-13-45T99:00:00 matches it, so the schema does not prove that a date is real.
    return "{\n"
           "  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\",\n"
           "  \"title\": \"Stubsmith description\",\n"
           "  \"description\": \"What stubsmith-cli generate and insert read: the procedures to "
           "write, and the options to write them with.\",\n"
           "  \"type\": \"object\",\n"
           "  \"anyOf\": [{\"required\": [\"procedures\"]}, {\"required\": [\"declares\"]}],\n"
           "  \"additionalProperties\": false,\n"
           "  \"properties\": {\n" +
           described("$schema", "{\"type\": \"string\"}") + ",\n" +
           described("now",
                     "{\"type\": \"string\", \"pattern\": "
                     "\"^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$\"}") +
           ",\n" + described("optionsFile", "{\"type\": \"string\", \"minLength\": 1}") + ",\n" +
           described("options", "{\"$ref\": \"#/$defs/options\"}") + ",\n" +
           described("finishMode", NumberSchema(0, 7)) + ",\n" +
           described("declares",
                     "{\"type\": \"array\", \"minItems\": 1, \"items\": {\"$ref\": "
                     "\"#/$defs/declare\"}}") +
           ",\n" +
           described("procedures",
                     "{\"type\": \"array\", \"minItems\": 1, \"items\": {\"$ref\": "
                     "\"#/$defs/procedure\"}}") +
           "\n"
           "  },\n"
           "  \"$defs\": {\n"
           "    \"truth\": " +
           truth +
           ",\n"
           "    \"options\": {\n"
           "      \"type\": \"object\",\n"
           "      \"additionalProperties\": false,\n"
           "      \"properties\": {\n" +
           options +
           "      }\n"
           "    },\n"
           "    \"declare\": {\n"
           "      \"type\": \"object\",\n"
           "      \"required\": [\"name\", \"lib\"],\n"
           "      \"additionalProperties\": false,\n"
           "      \"properties\": {\n" +
           declare +
           "      }\n"
           "    },\n"
           "    \"procedure\": {\n"
           "      \"type\": \"object\",\n"
           "      \"required\": [\"procName\"],\n"
           "      \"additionalProperties\": false,\n"
           "      \"properties\": {\n" +
           procedure +
           "      }\n"
           "    }\n"
           "  }\n"
           "}\n";
}

}  // namespace stubsmith
