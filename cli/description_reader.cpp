// The description reader.
#include "cli/description_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <variant>

#include "cli/description_format.h"
#include "cli/json.h"
#include "core/text.h"
#include "system/message_text.h"
#include "system/text_encoding.h"
#include "wizard/pages.h"

namespace stubsmith {

namespace {

using PD = ProcedureDescription;

// Thrown inside the reader only; ReadDescription turns it into its result.
struct Fault {
    JsonPosition at;
    std::string message;
};

[[noreturn]] void Refuse(JsonPosition at, const std::string& path, const std::string& message) {
    throw Fault{at, path.empty() ? message : path + ": " + message};
}

std::string Member(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

// Quotes a user's text for a one-line message: cut to a readable length, escaped.
std::string Quote(std::string_view utf8) { return QuoteText(utf8); }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Edit distance without regard to case, for the "did you mean" hint.
std::size_t Distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

template <typename Names>
std::string Suggestion(std::string_view name, const Names& candidates) {
    if (name.size() > 64) return "";
    std::string_view best;
    std::size_t bestDistance = 3;
    for (std::string_view candidate : candidates) {
        const std::size_t d = Distance(name, candidate);
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best.empty() ? "" : " (did you mean \"" + std::string(best) + "\"?)";
}

template <typename Names>
void RefuseUnknown(const JsonMember& member, const std::string& path, std::string_view what,
                   const Names& candidates) {
    Refuse(member.keyPosition, path,
           "unknown " + std::string(what) + " " + Quote(member.key) +
               Suggestion(member.key, candidates));
}

// --- Values -------------------------------------------------------------------------------

std::string ReadText(const JsonValue& value, const std::string& path) {
    if (value.kind != JsonKind::kString) Refuse(value.position, path, "must be a string");
    // Multi-line boxes hold CR LF between lines; a JSON author writes "\n", and a CR or an LF
    // alone is a line break too, so that no bare line end reaches a module.
    const std::string& given = value.text;
    std::string text;
    text.reserve(given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
        const char c = given[i];
        if (c == '\r' || c == '\n') {
            text += kCrLf;
            if (c == '\r' && i + 1 < given.size() && given[i + 1] == '\n') ++i;
        } else {
            text += c;
        }
    }
    Result<std::string> converted = Utf8ToCp1252(text);
    if (!converted.ok()) Refuse(value.position, path, converted.error().message);
    return std::move(*converted);
}

std::string RangeText(std::int64_t min, std::int64_t max) {
    return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
}

std::int64_t ReadInteger(const JsonValue& value, const std::string& path, std::int64_t min,
                         std::int64_t max) {
    std::optional<std::int64_t> n = value.Integer();
    if (!n || *n < min || *n > max) Refuse(value.position, path, "must be " + RangeText(min, max));
    return *n;
}

// A number that must be one of a few: "must be 4, 6 or 7".
std::int32_t ReadOneOf(const JsonValue& value, const std::string& path,
                       std::span<const std::int32_t> values) {
    const std::optional<std::int64_t> n = value.Integer();
    if (!n || std::find(values.begin(), values.end(), *n) == values.end()) {
        std::string list;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) list += i + 1 == values.size() ? " or " : ", ";
            list += std::to_string(values[i]);
        }
        Refuse(value.position, path, "must be " + list);
    }
    return static_cast<std::int32_t>(*n);
}

// Check boxes have three states; any set one counts.
bool ReadTruth(const JsonValue& value, const std::string& path) {
    if (value.kind == JsonKind::kBoolean) return value.boolean;
    std::optional<std::int64_t> n = value.Integer();
    if (!n || *n < 0 || *n > 2) {
        Refuse(value.position, path, "must be true, false or " + RangeText(0, 2));
    }
    return *n != 0;
}

std::string ReadTextOrInteger(const JsonValue& value, const std::string& path) {
    if (value.kind == JsonKind::kString) return ReadText(value, path);
    constexpr std::int64_t kMin = INT32_MIN;
    constexpr std::int64_t kMax = INT32_MAX;
    std::optional<std::int64_t> n = value.Integer();
    if (!n || *n < kMin || *n > kMax) {
        Refuse(value.position, path, "must be a string or " + RangeText(kMin, kMax));
    }
    return std::to_string(*n);
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

LocalTime ReadTime(const JsonValue& value, const std::string& path) {
    const std::string format = "must be a local time written YYYY-MM-DDTHH:MM:SS";
    if (value.kind != JsonKind::kString) Refuse(value.position, path, format);
    const std::string& s = value.text;
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    bool shaped = s.size() == kShape.size();
    for (std::size_t i = 0; shaped && i < s.size(); ++i) {
        shaped = kShape[i] == 'd' ? (s[i] >= '0' && s[i] <= '9') : s[i] == kShape[i];
    }
    if (!shaped) Refuse(value.position, path, format);
    const auto number = [&](std::size_t at, std::size_t length) {
        int n = 0;
        for (std::size_t i = at; i < at + length; ++i) n = n * 10 + (s[i] - '0');
        return n;
    };
    LocalTime t{number(0, 4),  number(5, 2),  number(8, 2),
                number(11, 2), number(14, 2), number(17, 2)};
    const bool dateOk = t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
                        t.day <= DaysInMonth(t.year, t.month);
    if (!dateOk) Refuse(value.position, path, Quote(s) + " is not a date of the calendar");
    if (t.hour > 23 || t.minute > 59 || t.second > 59) {
        Refuse(value.position, path, Quote(s) + " is not a time of the day");
    }
    return t;
}

// --- Procedures -----------------------------------------------------------------------------

std::vector<std::string_view> ProcedureFieldNames() {
    std::vector<std::string_view> names;
    for (const ProcedureField& field : ProcedureFields()) names.push_back(field.name);
    return names;
}

// A number field: an integer in its range, or one of its names (case-sensitive).
int ReadKind(const JsonValue& value, const std::string& path, const ProcedureField& field) {
    if (value.kind == JsonKind::kString && !field.names.empty()) {
        if (const std::optional<int> named = NamedValue(field, value.text)) return *named;
        Refuse(value.position, path,
               "must be " + AcceptedText(field) + Suggestion(value.text, field.names));
    }
    const std::optional<std::int64_t> n = value.Integer();
    if (!n || *n < field.minValue || *n > field.maxValue) {
        Refuse(value.position, path, "must be " + AcceptedText(field));
    }
    return static_cast<int>(*n);
}

void ApplyField(const ProcedureField& field, const JsonValue& value, const std::string& path,
                PD& d) {
    switch (field.kind) {
        case FieldKind::kText:
            d.*std::get<std::string PD::*>(field.member) = ReadText(value, path);
            break;
        case FieldKind::kTextOrInteger:
            d.*std::get<std::string PD::*>(field.member) = ReadTextOrInteger(value, path);
            break;
        case FieldKind::kNumber:
            std::get<NumberSetter>(field.member)(d, ReadKind(value, path, field));
            break;
        case FieldKind::kTruth:
            d.*std::get<bool PD::*>(field.member) = ReadTruth(value, path);
            break;
    }
}

// The field of the description that a page's check names.
std::string_view FieldName(PageField field) {
    switch (field) {
        case PageField::kProcName:
            return "procName";
        case PageField::kReturnTypeName:
            return "returnTypeName";
        case PageField::kParameterText:
            return "parameterText";
        case PageField::kErrorLabel:
            return "errorLabel";
        case PageField::kErrorLabel2:
            return "errorLabel2";
        case PageField::kPrivateVariableName:
            return "privateVariableName";
    }
    return "";
}

// The field whose value makes a page check its box, pointed at when the box's own field is
// absent; and the template that the page filled the box from.
struct FieldOrigin {
    std::string_view cause;
    std::string_view templateOption;
};

FieldOrigin OriginOf(PageField field) {
    switch (field) {
        case PageField::kReturnTypeName:
            return {"returnType", ""};
        case PageField::kParameterText:
            return {"procType", ""};
        case PageField::kErrorLabel:
            return {"errorHandler", "ErrorLabelTemplate"};
        case PageField::kErrorLabel2:
            return {"errorHandler2", "ErrorLabelTemplate"};
        case PageField::kPrivateVariableName:
            return {"usePrivateVariable", "PrivatePropTemplate"};
        case PageField::kProcName:
            break;
    }
    return {};
}

class ProcedureReader {
  public:
    ProcedureReader(const JsonValue& object, std::string path, const WizardOptions& options,
                    const ClockFunction& clock)
        : object_(object), path_(std::move(path)), options_(options), clock_(clock) {}

    PD Read() {
        if (object_.kind != JsonKind::kObject) Refuse(object_.position, path_, "must be an object");
        static const std::vector<std::string_view> kNames = ProcedureFieldNames();
        for (const JsonMember& member : object_.members) {
            if (!FindProcedureField(member.key)) RefuseUnknown(member, path_, "field", kNames);
        }
        PD d = DescriptionAfterLoad(options_);
        for (const JsonMember& member : object_.members) {
            ApplyField(*FindProcedureField(member.key), member.value, Member(path_, member.key), d);
        }
        FillAsThePages(d);
        CheckNames(d);
        return d;
    }

  private:
    const JsonValue* Given(std::string_view name) const {
        const JsonMember* member = object_.Find(name);
        return member ? &member->value : nullptr;
    }

    // Where to point at for a field: its value, else the field it follows from, else the
    // procedure itself.
    JsonPosition PositionOf(std::string_view name, std::string_view cause = {}) const {
        if (const JsonValue* value = Given(name)) return value->position;
        if (!cause.empty()) {
            if (const JsonValue* value = Given(cause)) return value->position;
        }
        return object_.position;
    }

    // What the wizard's pages fill in before the user sees them, for the fields the
    // description leaves out: the return type's input as the form loads it, and the labels
    // and the private variable as their pages fill them in on entry, by the same rules.
    void FillAsThePages(PD& d) const {
        if (!Given("returnTypeName")) d.returnTypeName = InitialReturnTypeName(d.returnType);
        struct Filled {
            int page;
            bool counts;
            std::string_view field;
        };
        const Filled filled[] = {
            {kPageErrorHandler, d.errorHandler == ErrorHandling::kGoTo, "errorLabel"},
            {kPageErrorHandler2, d.errorHandler2 == ErrorHandling::kGoTo, "errorLabel2"},
            {kPagePrivateVariable, d.usePrivateVariable, "privateVariableName"},
        };
        WizardState state;
        state.procedure = std::move(d);
        const TemplateContext context{state.procedure.procName, options_.AuthorName, clock_};
        for (const Filled& page : filled) {
            if (page.counts && !Given(page.field)) PreparePage(state, page.page, options_, context);
        }
        d = std::move(state.procedure);
    }

    // The checks of the wizard's pages, reported at the field they name.
    void CheckNames(const PD& d) const {
        if (!Given("procName")) {
            Refuse(object_.position, Member(path_, "procName"),
                   "missing; every procedure needs a name");
        }
        // The page offers Friend only where the language has it.
        if (d.isFriend && !FriendOffered(LanguageLevelOfOption(options_.LanguageLevel))) {
            Refuse(PositionOf("isFriend"), Member(path_, "isFriend"),
                   "Friend needs the language level 6 or 7 (options.LanguageLevel, or "
                   "--language)");
        }
        const std::optional<PageFault> fault = CheckDescription(d);
        if (!fault) return;
        const std::string_view field = FieldName(fault->field);
        const FieldOrigin origin = OriginOf(fault->field);
        const std::string path = Member(path_, field);
        const JsonPosition at = PositionOf(field, origin.cause);
        // A name the page made from a template says so.
        const std::string made =
            Given(field) || origin.templateOption.empty()
                ? std::string()
                : " (made from options." + std::string(origin.templateOption) + ")";
        switch (fault->kind) {
            case PageFault::Kind::kPropertyParameters:
                Refuse(at, path, fault->message);
            case PageFault::Kind::kEmptyName:
                Refuse(at, path, "must not be empty" + made);
            case PageFault::Kind::kInvalidName:
                Refuse(at, path,
                       Quote(Cp1252ToUtf8(FieldText(d, fault->field))) +
                           " is not a valid identifier" + made);
        }
    }

    static const std::string& FieldText(const PD& d, PageField field) {
        switch (field) {
            case PageField::kProcName:
                return d.procName;
            case PageField::kReturnTypeName:
                return d.returnTypeName;
            case PageField::kParameterText:
                return d.parameterText;
            case PageField::kErrorLabel:
                return d.errorLabel;
            case PageField::kErrorLabel2:
                return d.errorLabel2;
            case PageField::kPrivateVariableName:
                return d.privateVariableName;
        }
        return d.procName;
    }

    const JsonValue& object_;
    std::string path_;
    const WizardOptions& options_;
    const ClockFunction& clock_;
};

// --- Options --------------------------------------------------------------------------------

std::vector<std::string_view> OptionNames() {
    std::vector<std::string_view> names;
    for (const OptionKey& key : OptionKeys()) names.push_back(key.name);
    names.push_back(kRemarkLinesKey);
    names.push_back(kAuthorNameKey);
    return names;
}

void ReadRemarkLines(const JsonValue& value, const std::string& path, WizardOptions& options) {
    if (value.kind != JsonKind::kObject) {
        Refuse(value.position, path, "must be an object of lines \"1\" to \"20\"");
    }
    for (const JsonMember& member : value.members) {
        int line = 0;
        const std::string& k = member.key;
        const bool digits =
            !k.empty() && k.size() <= 2 && k[0] != '0' &&
            std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits) line = std::stoi(k);
        if (line < 1 || line > kRemarkLineCount) {
            Refuse(member.keyPosition, path,
                   "unknown line " + Quote(k) + " (the lines are \"1\" to \"20\")");
        }
        options.RemarkLine(line) = ReadText(member.value, path + "." + k);
    }
}

void ReadOptions(const JsonValue& value, WizardOptions& options) {
    const std::string path = "options";
    if (value.kind != JsonKind::kObject) Refuse(value.position, path, "must be an object");
    static const std::vector<std::string_view> kNames = OptionNames();
    for (const JsonMember& member : value.members) {
        const std::string memberPath = Member(path, member.key);
        if (member.key == kRemarkLinesKey) {
            ReadRemarkLines(member.value, memberPath, options);
            continue;
        }
        if (member.key == kAuthorNameKey) {
            // The author goes into comments: it is one line, whatever it holds.
            options.AuthorName = SingleLine(ReadText(member.value, memberPath));
            continue;
        }
        // The options file ignores case in its keys; a description is code and spells them
        // exactly, so that one spelling is searchable everywhere.
        const OptionKey* key = FindOptionKey(member.key);
        if (!key || key->name != member.key) RefuseUnknown(member, path, "option", kNames);
        if (key->type == OptionType::kText) {
            GetText(options, *key) = ReadText(member.value, memberPath);
        } else if (!key->values.empty()) {
            SetNumber(options, *key, ReadOneOf(member.value, memberPath, key->values));
        } else {
            SetNumber(options, *key,
                      static_cast<std::int32_t>(
                          ReadInteger(member.value, memberPath, key->minValue, key->maxValue)));
        }
    }
}

// The options file is read over the built-in defaults, before the description's own options.
void ApplyOptionsFile(const JsonValue& value, GenerationRequest& request,
                      const OptionsFileLoader& load) {
    if (value.kind != JsonKind::kString || value.text.empty()) {
        Refuse(value.position, "optionsFile", "must be a non-empty string");
    }
    request.optionsFile = value.text;
    if (!load) Refuse(value.position, "optionsFile", "options files cannot be read here");
    if (const Result<void> loaded = load(value.text, request.options); !loaded.ok()) {
        Refuse(value.position, "optionsFile", loaded.error().message);
    }
}

// --- The description ------------------------------------------------------------------------

std::vector<std::string_view> TopLevelFieldNames() {
    std::vector<std::string_view> names;
    for (const TopLevelField& field : TopLevelFields()) names.push_back(field.name);
    return names;
}

GenerationRequest ReadRequest(const JsonValue& root, std::string_view defaultAuthorName,
                              const ClockFunction& systemClock, const OptionsFileLoader& load,
                              std::optional<LanguageLevel> language) {
    if (root.kind != JsonKind::kObject) {
        Refuse(root.position, "", "the description must be a JSON object");
    }
    static const std::vector<std::string_view> kTopLevelFields = TopLevelFieldNames();
    for (const JsonMember& member : root.members) {
        if (std::find(kTopLevelFields.begin(), kTopLevelFields.end(), member.key) ==
            kTopLevelFields.end()) {
            RefuseUnknown(member, "", "field", kTopLevelFields);
        }
    }
    // The schema's address is for editors.
    if (const JsonMember* schema = root.Find("$schema")) {
        if (schema->value.kind != JsonKind::kString) {
            Refuse(schema->value.position, "$schema", "must be a string");
        }
    }
    GenerationRequest request;
    request.options = BuiltInOptions();
    request.options.AuthorName = SingleLine(Utf8ToCp1252Replacing(defaultAuthorName));
    if (const JsonMember* now = root.Find("now")) request.now = ReadTime(now->value, "now");
    if (const JsonMember* file = root.Find("optionsFile")) {
        ApplyOptionsFile(file->value, request, load);
    }
    if (const JsonMember* options = root.Find("options"))
        ReadOptions(options->value, request.options);
    if (language) request.options.LanguageLevel = static_cast<std::int16_t>(*language);
    if (const JsonMember* mode = root.Find("finishMode")) {
        request.finishMode = static_cast<int>(ReadInteger(mode->value, "finishMode", 0, 7));
    }

    const JsonMember* procedures = root.Find("procedures");
    if (!procedures) {
        Refuse(root.position, "procedures",
               "missing; the description needs at least one procedure");
    }
    const JsonValue& list = procedures->value;
    if (list.kind != JsonKind::kArray || list.items.empty()) {
        Refuse(list.position, "procedures", "must be a non-empty array of procedures");
    }
    ClockFunction clock = systemClock;
    if (request.now) clock = [now = *request.now] { return now; };
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const JsonValue& item = list.items[i];
        ProcedureReader reader(item, "procedures[" + std::to_string(i) + "]", request.options,
                               clock);
        request.procedures.push_back(reader.Read());
        ProcedurePlaces places{item.position.line, item.position.column, {}};
        for (const JsonMember& member : item.members) {
            places.fields.push_back(
                {member.key, member.value.position.line, member.value.position.column});
        }
        request.places.push_back(std::move(places));
    }
    return request;
}

}  // namespace

Result<GenerationRequest> ReadDescription(std::string_view json, std::string_view defaultAuthorName,
                                          const ClockFunction& clock, const OptionsFileLoader& load,
                                          std::optional<LanguageLevel> language) {
    const Result<JsonValue> parsed = ParseJson(json);
    if (!parsed.ok()) return parsed.error();
    try {
        return ReadRequest(*parsed, defaultAuthorName, clock, load, language);
    } catch (const Fault& fault) {
        return Error{fault.message, fault.at.line, fault.at.column};
    }
}

}  // namespace stubsmith
