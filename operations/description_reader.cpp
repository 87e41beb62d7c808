// The description reader: simdjson's on-demand parser walks the text once, and every value is
// read straight from its text into the field it fills.
#include "operations/description_reader.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>

#include "core/identifier.h"
#include "core/signature.h"
#include "core/text.h"
#include "operations/description_format.h"
#include "operations/json.h"
#include "operations/parallel_runs.h"
#include "operations/procedure_reader.h"
#include "system/message_text.h"
#include "system/text_encoding.h"
#include "wizard/pages.h"

namespace stubsmith {

static_assert(kDescriptionPadding >= simdjson::SIMDJSON_PADDING);

// The walk's pieces that the procedure reader shares (operations/description_walk.h).
namespace walk {

// --- Faults ---------------------------------------------------------------------------------

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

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

// --- Values ---------------------------------------------------------------------------------

// A text as the core holds it: Windows-1252, with CR LF between lines. Multi-line boxes hold
// CR LF between lines; a JSON author writes "\n", and a CR or an LF alone is a line break
// too, so that no bare line end reaches a module. One pass over the text as written.
std::string ReadText(const Value& value, const Path& path, const CodePageCharacters* target) {
    if (!value.IsString()) Refuse(value.offset, path, "must be a string");
    const std::string_view content = StringContent(value.token);
    std::string text;
    text.reserve(content.size());
    bool afterCr = false;
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t start = at;
        at = JsonPlainRunEnd(content, at);
        if (at > start) {
            text.append(content.data() + start, at - start);
            afterCr = false;
        }
        if (at == content.size()) break;
        const char32_t c = DecodeSpecial(content, at);
        if (c == '\r' || c == '\n') {
            if (c == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            text += kCrLf;
            afterCr = c == '\r';
            continue;
        }
        afterCr = false;
        if (target != nullptr) {
            // Kept in UTF-8 until the code is delivered, when it is converted to the target.
            if (!target->Holds(c)) {
                Refuse(value.offset, path,
                       "character " + CodePointName(c) + " cannot be written in " +
                           CodePageName(target->CodePage()));
            }
            AppendUtf8(text, c);
            continue;
        }
        const std::optional<unsigned char> byte = Cp1252FromCodePoint(c);
        if (!byte) {
            Refuse(value.offset, path,
                   "character " + CodePointName(c) + " cannot be written in Windows-1252");
        }
        text.push_back(static_cast<char>(*byte));
    }
    return text;
}

// A number's value when it is an integer that fits 64 bits; none for anything else.
std::optional<std::int64_t> Integer(const Value& value) {
    if (value.type != od::json_type::number) return std::nullopt;
    const JsonNumber number = ReadJsonNumber(value.token);
    if (!number.wellFormed) throw Malformed{};
    return number.integer;
}

std::string RangeText(std::int64_t min, std::int64_t max) {
    return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
}

std::int64_t ReadInteger(const Value& value, const Path& path, std::int64_t min, std::int64_t max) {
    const std::optional<std::int64_t> n = Integer(value);
    if (!n || *n < min || *n > max) Refuse(value.offset, path, "must be " + RangeText(min, max));
    return *n;
}

// A number that must be one of a few: "must be 4, 6 or 7".
std::int32_t ReadOneOf(const Value& value, const Path& path, std::span<const std::int32_t> values) {
    const std::optional<std::int64_t> n = Integer(value);
    if (!n || std::find(values.begin(), values.end(), *n) == values.end()) {
        std::string list;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) list += i + 1 == values.size() ? " or " : ", ";
            list += std::to_string(values[i]);
        }
        // A number written as a text ("6") is refused for its kind, not for its value.
        if (value.IsString()) {
            Refuse(value.offset, path, "must be a number (" + list + "), not a text");
        }
        Refuse(value.offset, path, "must be " + list);
    }
    return static_cast<std::int32_t>(*n);
}

// Check boxes have three states; any set one counts.
bool ReadTruth(const Value& value, const Path& path) {
    if (value.type == od::json_type::boolean) {
        // The word alone: the parser takes "true" followed by more than white space in places.
        const std::string_view word = value.token.substr(0, value.token.find_first_of(" \t\r\n"));
        if (word != "true" && word != "false") throw Malformed{};
        return word == "true";
    }
    const std::optional<std::int64_t> n = Integer(value);
    if (!n || *n < 0 || *n > 2) {
        Refuse(value.offset, path, "must be true, false or " + RangeText(0, 2));
    }
    return *n != 0;
}

std::string ReadTextOrInteger(const Value& value, const Path& path,
                              const CodePageCharacters* target) {
    if (value.IsString()) return ReadText(value, path, target);
    constexpr std::int64_t kMin = INT32_MIN;
    constexpr std::int64_t kMax = INT32_MAX;
    const std::optional<std::int64_t> n = Integer(value);
    if (!n || *n < kMin || *n > kMax) {
        Refuse(value.offset, path, "must be a string or " + RangeText(kMin, kMax));
    }
    return std::to_string(*n);
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

LocalTime ReadTime(const Value& value, const Path& path) {
    const std::string format = "must be a local time written YYYY-MM-DDTHH:MM:SS";
    if (!value.IsString()) Refuse(value.offset, path, format);
    const std::string s = value.Utf8();
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    bool shaped = s.size() == kShape.size();
    for (std::size_t i = 0; shaped && i < s.size(); ++i) {
        shaped = kShape[i] == 'd' ? (s[i] >= '0' && s[i] <= '9') : s[i] == kShape[i];
    }
    if (!shaped) Refuse(value.offset, path, format);
    const auto number = [&](std::size_t at, std::size_t length) {
        int n = 0;
        for (std::size_t i = at; i < at + length; ++i) n = n * 10 + (s[i] - '0');
        return n;
    };
    LocalTime t{number(0, 4),  number(5, 2),  number(8, 2),
                number(11, 2), number(14, 2), number(17, 2)};
    const bool dateOk = t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
                        t.day <= DaysInMonth(t.year, t.month);
    if (!dateOk) Refuse(value.offset, path, Quote(s) + " is not a date of the calendar");
    if (t.hour > 23 || t.minute > 59 || t.second > 59) {
        Refuse(value.offset, path, Quote(s) + " is not a time of the day");
    }
    return t;
}

// --- Objects --------------------------------------------------------------------------------

// Takes the member that `field` starts. A key is read from the text between its quotes,
// which end before the colon that stands before the value; one with escapes is decoded into
// `scratch`.
Member TakeMember(const Walk& walk, od::field& field, std::string& scratch) {
    const Value value = walk.Look(field.value());
    const char* const open = reinterpret_cast<const char*>(field.key().raw());
    const char* close = value.token.data() - 1;
    while (close > open && IsJsonSpace(*close)) --close;
    if (close <= open || *close != ':') throw Malformed{};
    --close;
    while (close > open && IsJsonSpace(*close)) --close;
    if (close < open || *close != '"') throw Malformed{};
    std::string_view key(open, static_cast<std::size_t>(close - open));
    if (key.find('\\') != std::string_view::npos) {
        scratch = DecodeUtf8String(key);
        key = scratch;
    }
    return {key, walk.Offset(open - 1), value};
}

}  // namespace walk

namespace {

using namespace walk;
using PD = ProcedureDescription;

// --- Options --------------------------------------------------------------------------------

std::vector<std::string_view> OptionNames() {
    std::vector<std::string_view> names;
    for (const OptionKey& key : OptionKeys()) {
        if (key.inDescription) names.push_back(key.name);
    }
    names.push_back(kRemarkLinesKey);
    names.push_back(kAuthorNameKey);
    return names;
}

void ReadRemarkLines(const Walk& walk, const Value& value, const Path& path, WizardOptions& options,
                     const CodePageCharacters* target) {
    if (value.type != od::json_type::object) {
        Refuse(value.offset, path, "must be an object of lines \"1\" to \"20\"");
    }
    std::array<bool, kRemarkLineCount + 1> given{};
    od::object object = Take(value.value.get_object());
    std::string scratch;
    for (auto each : object) {
        od::field field = Take(std::move(each));
        const Member member = TakeMember(walk, field, scratch);
        int line = 0;
        const std::string_view k = member.key;
        const bool digits =
            !k.empty() && k.size() <= 2 && k[0] != '0' &&
            std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits) line = k.size() == 1 ? k[0] - '0' : (k[0] - '0') * 10 + (k[1] - '0');
        if (line < 1 || line > kRemarkLineCount) {
            Refuse(member.keyOffset, path,
                   "unknown line " + Quote(k) + " (the lines are \"1\" to \"20\")");
        }
        if (given[static_cast<std::size_t>(line)]) throw Malformed{};  // twice
        given[static_cast<std::size_t>(line)] = true;
        options.RemarkLine(line) = ReadText(member.value, Path{&path, k}, target);
    }
}

void ReadOptions(const Walk& walk, const Value& value, WizardOptions& options,
                 const CodePageCharacters* target) {
    const Path path{nullptr, "options"};
    if (value.type != od::json_type::object) Refuse(value.offset, path, "must be an object");
    static const std::vector<std::string_view> kNames = OptionNames();
    const std::span<const OptionKey> keys = OptionKeys();
    std::vector<bool> given(keys.size() + 2);
    const auto once = [&given](std::size_t index) {
        if (given[index]) throw Malformed{};  // twice
        given[index] = true;
    };
    od::object object = Take(value.value.get_object());
    std::string scratch;
    for (auto each : object) {
        od::field field = Take(std::move(each));
        const Member member = TakeMember(walk, field, scratch);
        if (member.key == kRemarkLinesKey) {
            once(keys.size());
            ReadRemarkLines(walk, member.value, Path{&path, kRemarkLinesKey}, options, target);
            continue;
        }
        if (member.key == kAuthorNameKey) {
            once(keys.size() + 1);
            // The author goes into comments: it is one line, whatever it holds.
            options.AuthorName =
                SingleLine(ReadText(member.value, Path{&path, kAuthorNameKey}, target));
            continue;
        }
        // The options file ignores case in its keys; a description is code and spells them
        // exactly, so that one spelling is searchable everywhere.
        const OptionKey* key = FindOptionKey(member.key);
        if (!key || key->name != member.key) {
            Refuse(member.keyOffset, path,
                   "unknown option " + Quote(member.key) + Suggestion(member.key, kNames));
        }
        once(static_cast<std::size_t>(key - keys.data()));
        const Path memberPath{&path, key->name};
        // The target's encoding is known before the description is read, whose texts are
        // read into it: it belongs to the modules and the user, not to a description.
        if (!key->inDescription) {
            Refuse(member.value.offset, memberPath,
                   "the encoding is the modules': it is set in SBW.INI, in the project's "
                   "Stubsmith.ini or by --encoding, not in a description");
        }
        if (key->type == OptionType::kText) {
            GetText(options, *key) = ReadText(member.value, memberPath, target);
        } else if (!key->values.empty()) {
            SetNumber(options, *key, ReadOneOf(member.value, memberPath, key->values));
        } else {
            SetNumber(options, *key,
                      static_cast<std::int32_t>(
                          ReadInteger(member.value, memberPath, key->minValue, key->maxValue)));
        }
    }
}

// --- The description ------------------------------------------------------------------------

std::vector<std::string_view> TopLevelFieldNames() {
    std::vector<std::string_view> names;
    for (const TopLevelField& field : TopLevelFields()) names.push_back(field.name);
    return names;
}

// --- Many procedures ------------------------------------------------------------------------
//
// The procedures of a large description are read on several threads: the parser goes over
// the array once to find each item's text, and runs of consecutive items are then read each
// on a thread, from a copy that makes them an array of their own. The procedures do not
// depend on each other, and the first fault of the runs in their order is the first fault of
// the array, so what comes out is what one walk over the array gives.

// Descriptions from this size on have their procedures read on several threads.
constexpr std::size_t kManyProceduresFrom = 256 * 1024;
// A run of items takes items until it holds this much text.
constexpr std::size_t kRunText = 64 * 1024;
// A smaller description is read on the calling thread alone, in runs cut from its text from
// this size on, of this much text each: the parser's index of the whole text (some 6 bytes for
// each byte) would cost more than the bound of a batch of small procedures has room for,
// where the parser of a run of 2 KB costs some 12 KB.
constexpr std::size_t kSmallRunText = 2 * 1024;
constexpr std::size_t kCutFrom = 2 * kSmallRunText;
// A description read in runs cut from its text has a thread for each this much of its text,
// and this many at least.
constexpr std::size_t kTextPerThread = 1024 * 1024;
constexpr std::size_t kFewestThreads = 3;
// How many procedures may have been read while their runs wait to be taken in order: what
// only the queue's order finds (the clashes with earlier procedures) waits in each run for its
// turn, some 30 bytes a procedure, and piled up to a quarter of the bound of the largest batch
// of small procedures where that turn came slower than the threads read.
constexpr std::size_t kPendingProcedures = 64 * 1024;

// A run of consecutive items of the array.
struct ItemRun {
    std::size_t first = 0;  // its first item's index
    std::string_view text;  // from its first item to the end of its last
};

// Reads the items of `run` into their places of the request, from a copy of their text
// between brackets, which the parser needs with its padding after it.
void ReadItemRun(const Walk& walk, ItemRun& run, const Path& proceduresPath,
                 const ProcedureContext& context, GenerationRequest& request) {
    std::string array;
    array.reserve(run.text.size() + 2 + kDescriptionPadding);
    array += '[';
    array += run.text;
    array += ']';
    const std::size_t size = array.size();
    array.append(kDescriptionPadding, ' ');
    const Walk own(std::string_view(array.data(), size), walk.Offset(run.text.data()) - 1);
    od::parser parser;
    od::document document;
    Check(parser.iterate(array.data(), size, array.size()).get(document));
    od::array items = Take(document.get_array());
    std::size_t index = run.first;
    for (auto each : items) {
        od::value item = Take(std::move(each));
        const Value value = own.Look(item);
        const Path path{&proceduresPath, {}, index};
        request.procedures.at(index) =
            ReadProcedure(own, value, path, context, request.places.at(index));
        ++index;
    }
}

// The items of the array of procedures, in runs; an item that is no object ends the reading
// of the array there, with the fault that it is, should no item before it have one.
struct ItemRuns {
    std::vector<ItemRun> runs;
    std::size_t count = 0;
    std::optional<Fault> notAnObject;
};

// Finds the items' texts in one pass of the parser over the array.
ItemRuns CollectItemRuns(const Walk& walk, od::array items) {
    ItemRuns found;
    const Path procedures{nullptr, "procedures"};
    for (auto each : items) {
        od::value item = Take(std::move(each));
        const Value value = walk.Look(item);
        if (value.type != od::json_type::object) {
            const std::string path = Path{&procedures, {}, found.count}.Text();
            found.notAnObject = Fault{value.offset, path + ": must be an object"};
            break;
        }
        od::object object = Take(item.get_object());
        const std::string_view text = Take(object.raw_json());
        std::vector<ItemRun>& runs = found.runs;
        if (runs.empty() || runs.back().text.size() >= kRunText) {
            ItemRun& run = runs.emplace_back();
            run.first = found.count;
            run.text = text;
        } else {
            const char* const start = runs.back().text.data();
            runs.back().text = std::string_view(
                start, static_cast<std::size_t>(text.data() + text.size() - start));
        }
        ++found.count;
    }
    return found;
}

void ReadManyProcedures(const Walk& walk, ItemRuns& found, const Path& proceduresPath,
                        const ProcedureContext& context, GenerationRequest& request) {
    std::vector<ItemRun>& runs = found.runs;
    request.procedures.resize(found.count);
    request.places.resize(found.count);
    // The first fault of the runs in their order is thrown at its run's turn.
    RunInParallel(
        runs.size(), ParallelThreadLimit(),
        [&](std::size_t r) { ReadItemRun(walk, runs[r], proceduresPath, context, request); },
        [](std::size_t) {});
    if (found.notAnObject) throw std::move(*found.notAnObject);
}

// The members of the top level, met in the order that reading them takes, which is not the
// order written: a first pass over the object notes where each stands, and the second goes
// to them one by one, again from the start only when one stands before the last.
class TopLevel {
  public:
    TopLevel(od::document& document, const Walk& walk) : document_(document), walk_(walk) {}

    // The first pass: every key must be a field of the top level, and none may come twice.
    void Survey() {
        static const std::vector<std::string_view> kNames = TopLevelFieldNames();
        od::object root = Take(document_.get_object());
        std::string scratch;
        int count = 0;
        for (auto each : root) {
            od::field field = Take(std::move(each));
            const Member member = TakeMember(walk_, field, scratch);
            const auto known = std::find(kNames.begin(), kNames.end(), member.key);
            if (known == kNames.end()) {
                Refuse(member.keyOffset, Path{},
                       "unknown field " + Quote(member.key) + Suggestion(member.key, kNames));
            }
            int& ordinal = ordinals_.at(static_cast<std::size_t>(known - kNames.begin()));
            if (ordinal >= 0) throw Malformed{};  // twice
            ordinal = count++;
            // The pass over a large array of procedures finds their texts for the threads that
            // read them later; it is the only pass over the array.
            if (member.key == "procedures" && member.value.type == od::json_type::array &&
                walk_.Text().size() >= kManyProceduresFrom) {
                items_ = CollectItemRuns(walk_, Take(member.value.value.get_array()));
            }
        }
        // Nothing but white space may follow the object.
        const char* after = nullptr;
        if (document_.current_location().get(after) == simdjson::SUCCESS) throw Malformed{};
        document_.rewind();
        root_ = Take(document_.get_object());
        next_ = Take(root_.begin());
    }

    // The member called `name`, or none when the description leaves it out.
    std::optional<Member> Find(std::string_view name) {
        const auto& names = TopLevelFields();
        const auto it = std::find_if(names.begin(), names.end(),
                                     [name](const TopLevelField& f) { return f.name == name; });
        const int ordinal = ordinals_.at(static_cast<std::size_t>(it - names.begin()));
        if (ordinal < 0) return std::nullopt;
        if (ordinal < position_) {
            Take(root_.reset());
            next_ = Take(root_.begin());
            position_ = 0;
        }
        while (true) {
            field_ = Take(*next_);
            if (position_++ == ordinal) break;
            ++next_;
        }
        ++pending_;
        Member member = TakeMember(walk_, field_, scratch_);
        return member;
    }

    // Whether the description has the member called `name`.
    bool Has(std::string_view name) const {
        const auto& names = TopLevelFields();
        const auto it = std::find_if(names.begin(), names.end(),
                                     [name](const TopLevelField& f) { return f.name == name; });
        return ordinals_.at(static_cast<std::size_t>(it - names.begin())) >= 0;
    }

    // The runs of the items of a large array of procedures, as the first pass found them.
    std::optional<ItemRuns>& Items() { return items_; }

    // Done with the member that Find gave: the walk goes on after it.
    void Next() {
        if (pending_ > 0) {
            --pending_;
            ++next_;
        }
    }

  private:
    od::document& document_;
    const Walk& walk_;
    std::array<int, 7> ordinals_{-1, -1, -1, -1, -1, -1, -1};
    od::object root_;
    od::object_iterator next_;
    od::field field_;
    int position_ = 0;
    int pending_ = 0;
    std::string scratch_;
    std::optional<ItemRuns> items_;
};

// The options file is read over the built-in defaults, before the description's own options,
// and only from a description that is JSON: a syntax error further on refuses it first.
void ApplyOptionsFile(const Walk& walk, const Value& value, GenerationRequest& request,
                      const OptionsFileLoader& load) {
    const Path path{nullptr, "optionsFile"};
    if (!value.IsString()) Refuse(value.offset, path, "must be a non-empty string");
    std::string file = value.Utf8();
    if (file.empty()) Refuse(value.offset, path, "must be a non-empty string");
    request.optionsFile = file;
    if (!load) Refuse(value.offset, path, "options files cannot be read here");
    if (FindJsonSyntaxError(walk.Text())) throw Malformed{};
    if (const Result<void> loaded = load(file, request.options); !loaded.ok()) {
        Refuse(value.offset, path, loaded.error().message);
    }
}

// One item of "declares", by the table of a declare's fields.
DeclareRequest ReadDeclare(const Walk& walk, const Value& value, const Path& path) {
    if (value.type != od::json_type::object) Refuse(value.offset, path, "must be an object");
    static const std::vector<std::string_view> kNames = [] {
        std::vector<std::string_view> names;
        for (const DeclareField& field : DeclareFields()) names.push_back(field.name);
        return names;
    }();
    DeclareRequest declare;
    declare.returnType = "Long";
    std::vector<bool> given(kNames.size());
    od::object object = Take(value.value.get_object());
    std::string scratch;
    // A one-line name: an identifier, or a library's text without line breaks or quotes'
    // trouble (they are doubled when written).
    const auto oneLine = [](const Value& v, const Path& p) {
        std::string text = ReadText(v, p);
        if (text.find_first_of("\r\n") != std::string::npos) {
            Refuse(v.offset, p, "must be one line");
        }
        return text;
    };
    for (auto each : object) {
        od::field field = Take(std::move(each));
        const Member member = TakeMember(walk, field, scratch);
        const auto known = std::find(kNames.begin(), kNames.end(), member.key);
        if (known == kNames.end()) {
            Refuse(member.keyOffset, path,
                   "unknown field " + Quote(member.key) + Suggestion(member.key, kNames));
        }
        const std::size_t index = static_cast<std::size_t>(known - kNames.begin());
        if (given[index]) throw Malformed{};  // twice
        given[index] = true;
        const std::string_view key = *known;
        const Path memberPath{&path, key};
        const Value& v = member.value;
        if (key == "name") {
            declare.name = oneLine(v, memberPath);
            if (!IsIdentifier(declare.name))
                Refuse(v.offset, memberPath, "must be a plain identifier");
            declare.name = std::string(TrimBlanks(declare.name));
        } else if (key == "lib") {
            declare.library = oneLine(v, memberPath);
            if (declare.library.empty()) Refuse(v.offset, memberPath, "must not be empty");
        } else if (key == "alias") {
            declare.alias = oneLine(v, memberPath);
        } else if (key == "kind") {
            if (!v.IsString()) Refuse(v.offset, memberPath, "must be \"Sub\" or \"Function\"");
            const std::string kind = v.Utf8();
            if (kind != "Sub" && kind != "Function") {
                Refuse(v.offset, memberPath, "must be \"Sub\" or \"Function\"");
            }
            declare.isFunction = kind == "Function";
        } else if (key == "parameterText") {
            const std::string text = ReadText(v, memberPath);
            std::string list;
            for (std::size_t at = 0; at <= text.size();) {
                std::size_t end = text.find("\r\n", at);
                if (end == std::string::npos) end = text.size();
                const std::string_view line =
                    TrimBlanks(std::string_view(text).substr(at, end - at));
                if (!line.empty()) {
                    if (!list.empty()) list += ", ";
                    list += line;
                }
                at = end + 2;
            }
            declare.parameters = ReadParameterList(list);
            for (const SignatureParameter& parameter : declare.parameters) {
                if (!IsIdentifier(parameter.name)) {
                    Refuse(v.offset, memberPath,
                           "a parameter without a plain identifier for its name: " +
                               Cp1252ToUtf8(parameter.Text()));
                }
            }
        } else if (key == "returnType") {
            declare.returnType = oneLine(v, memberPath);
            if (!declare.returnType.empty() && !IsIdentifier(declare.returnType)) {
                Refuse(v.offset, memberPath, "must be a type's name");
            }
        } else if (key == "isPublic") {
            declare.isPublic = ReadTruth(v, memberPath);
        }
    }
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (!given[i] && DeclareFields()[i].defaultText == "(required)") {
            Refuse(value.offset, path, "missing \"" + std::string(kNames[i]) + "\"");
        }
    }
    if (!declare.isFunction) declare.returnType.clear();
    return declare;
}

// The array of declares.
std::vector<DeclareRequest> ReadDeclares(const Walk& walk, const Value& value) {
    const Path path{nullptr, "declares"};
    const std::string message = "must be a non-empty array of declares";
    if (value.type != od::json_type::array) Refuse(value.offset, path, message);
    std::vector<DeclareRequest> declares;
    od::array items = Take(value.value.get_array());
    for (auto each : items) {
        od::value item = Take(std::move(each));
        const Value itemValue = walk.Look(item);
        declares.push_back(ReadDeclare(walk, itemValue, Path{&path, {}, declares.size()}));
    }
    if (declares.empty()) Refuse(value.offset, path, message);
    return declares;
}

// The texts of `options` (Windows-1252, as the options files and the defaults give them) in
// UTF-8, for a target in another encoding.
void ToUtf8Texts(WizardOptions& options) {
    if (options.TextsInUtf8) return;
    for (const OptionKey& key : OptionKeys()) {
        if (key.type == OptionType::kText)
            GetText(options, key) = Cp1252ToUtf8(GetText(options, key));
    }
    for (std::string& line : options.RemarkLines) line = Cp1252ToUtf8(line);
    options.AuthorName = Cp1252ToUtf8(options.AuthorName);
    options.TextsInUtf8 = true;
}

// The top level up to the procedures, in the order that reading it takes: the options file
// over the built-in defaults, then the description's own options.
GenerationRequest ReadHead(TopLevel& top, const Walk& walk, std::string_view defaultAuthorName,
                           const OptionsFileLoader& load, std::optional<LanguageLevel> language,
                           const WizardOptions* base) {
    // The schema's address is for editors.
    if (const std::optional<Member> schema = top.Find("$schema")) {
        if (!schema->value.IsString()) {
            Refuse(schema->value.offset, Path{nullptr, "$schema"}, "must be a string");
        }
        schema->value.Utf8();  // checked as any string is
        top.Next();
    }
    GenerationRequest request;
    if (base != nullptr) {
        request.options = *base;
    } else {
        request.options = BuiltInOptions();
        request.options.AuthorName = SingleLine(Utf8ToCp1252Replacing(defaultAuthorName));
    }
    if (const std::optional<Member> now = top.Find("now")) {
        request.now = ReadTime(now->value, Path{nullptr, "now"});
        top.Next();
    }
    // The code's target: its encoding is the modules' and the user's, known before the
    // description's texts are read into it.
    const Result<int> codePage = request.options.Encoding.empty()
                                     ? Result<int>(kWindows1252)
                                     : CodePageNamed(request.options.Encoding);
    if (codePage.ok() && *codePage != kWindows1252) {
        if (Result<CodePageCharacters> characters = CodePageCharacters::Of(*codePage);
            characters.ok()) {
            request.codePage = *codePage;
            request.characters = std::move(*characters);
            ToUtf8Texts(request.options);
        }
    }
    const CodePageCharacters* target = request.characters ? &*request.characters : nullptr;
    if (const std::optional<Member> file = top.Find("optionsFile")) {
        // What the description's options file says of the encoding is not its to say.
        const std::string encoding = request.options.Encoding;
        ApplyOptionsFile(walk, file->value, request, load);
        request.options.Encoding = encoding;
        // The file's texts are Windows-1252, as every options file's.
        if (target != nullptr) {
            request.options.TextsInUtf8 = false;
            ToUtf8Texts(request.options);
        }
        top.Next();
    }
    if (const std::optional<Member> options = top.Find("options")) {
        ReadOptions(walk, options->value, request.options, target);
        top.Next();
    }
    if (language) request.options.LanguageLevel = static_cast<std::int16_t>(*language);
    if (const std::optional<Member> mode = top.Find("finishMode")) {
        request.finishMode =
            static_cast<int>(ReadInteger(mode->value, Path{nullptr, "finishMode"}, 0, 7));
        top.Next();
    }
    if (const std::optional<Member> declares = top.Find("declares")) {
        request.declares = ReadDeclares(walk, declares->value);
        // A body alone goes into a procedure: no declaration comes with it.
        if ((request.finishMode & 1) != 0) {
            Refuse(declares->value.offset, Path{nullptr, "declares"},
                   "a body alone (finishMode 1) takes no declares");
        }
        top.Next();
    }
    return request;
}

// How many procedures go to a consumer at a time, read one after the other; of a small
// description read in runs, fewer (their descriptions cost some 430 bytes each).
constexpr std::size_t kHandedOnRun = 128;
constexpr std::size_t kSmallPiece = 16;

// Hands the procedures read into `request` on to `consumer`, in runs on several threads when
// there are many, and takes them out of the request.
void HandOn(GenerationRequest& request, ProcedureRunConsumer& consumer) {
    const std::size_t count = request.procedures.size();
    const std::span<const PD> procedures(request.procedures);
    const std::span<const ProcedurePlaces> places(request.places);
    const std::size_t threads = std::min(ParallelThreadLimit(), count / kHandedOnRun);
    if (threads < 2) {
        consumer.Begin(request, 0);
        consumer.Consume({0, procedures, places});
    } else {
        const std::size_t runs = (count + kHandedOnRun - 1) / kHandedOnRun;
        consumer.Begin(request, runs);
        RunInParallel(
            runs, threads,
            [&](std::size_t r) {
                const std::size_t first = r * kHandedOnRun;
                const std::size_t length = std::min(kHandedOnRun, count - first);
                consumer.Consume(
                    {r, procedures.subspan(first, length), places.subspan(first, length)});
            },
            [&](std::size_t r) { consumer.InOrder(r); });
    }
    std::vector<PD>().swap(request.procedures);
    std::vector<ProcedurePlaces>().swap(request.places);
}

GenerationRequest ReadRequest(od::document& document, const Walk& walk, std::size_t rootOffset,
                              std::string_view defaultAuthorName, const ClockFunction& systemClock,
                              const OptionsFileLoader& load, std::optional<LanguageLevel> language,
                              ProcedureRunConsumer* consumer, const WizardOptions* base) {
    if (Take(document.type()) != od::json_type::object) {
        Refuse(rootOffset, Path{}, "the description must be a JSON object");
    }
    TopLevel top(document, walk);
    top.Survey();
    GenerationRequest request = ReadHead(top, walk, defaultAuthorName, load, language, base);

    const Path proceduresPath{nullptr, "procedures"};
    const std::optional<Member> procedures = top.Find("procedures");
    if (!procedures && !request.declares.empty()) {
        // Declares alone: nothing for the wizard's pages.
        request.declaresOnly = true;
        if (consumer != nullptr) consumer->Begin(request, 0);
        return request;
    }
    if (!procedures) {
        Refuse(rootOffset, proceduresPath, "missing; the description needs at least one procedure");
    }
    const Value& list = procedures->value;
    const std::string emptyList = "must be a non-empty array of procedures";
    if (list.type != od::json_type::array) Refuse(list.offset, proceduresPath, emptyList);
    ClockFunction clock = systemClock;
    if (request.now) clock = [now = *request.now] { return now; };
    const ProcedureContext context{request.options, clock, DescriptionAfterLoad(request.options),
                                   request.characters ? &*request.characters : nullptr};
    std::size_t count = 0;
    if (std::optional<ItemRuns>& many = top.Items()) {
        ReadManyProcedures(walk, *many, proceduresPath, context, request);
        count = request.procedures.size();
        if (consumer != nullptr) HandOn(request, *consumer);
    } else {
        // Handed on as they are read, a run at a time, when there is a consumer.
        if (consumer != nullptr) consumer->Begin(request, 0);
        std::vector<PD> run;
        std::vector<ProcedurePlaces> runPlaces;
        std::vector<PD>& into = consumer != nullptr ? run : request.procedures;
        std::vector<ProcedurePlaces>& placesInto = consumer != nullptr ? runPlaces : request.places;
        const auto handOn = [&] {
            consumer->Consume({0, run, runPlaces});
            run.clear();
            runPlaces.clear();
        };
        od::array items = Take(list.value.get_array());
        for (auto each : items) {
            od::value item = Take(std::move(each));
            const Value value = walk.Look(item);
            const Path path{&proceduresPath, {}, count++};
            ProcedurePlaces places;
            into.push_back(ReadProcedure(walk, value, path, context, places));
            placesInto.push_back(places);
            if (consumer != nullptr && run.size() == kHandedOnRun) handOn();
        }
        if (consumer != nullptr && !run.empty()) handOn();
    }
    if (count == 0) Refuse(list.offset, proceduresPath, emptyList);
    // Nothing is read after the procedures: the walk ends here.
    return request;
}

// --- Many procedures, without a walk over the whole text first ------------------------------
//
// A large description is mostly its array of procedures, and that array is mostly the last
// member of the top level. Its text is then cut into runs of about kRunText at places that
// look like the start of an item ("}", ",", "{" with white space between), and each run is
// read on a thread of its own as an array of its own, with one parser for each thread; the
// rest of the top level, with an empty array in the place of the procedures, is read on the
// calling thread. When every run's array holds objects and nothing else, every cut was
// between two items, and what is read is what one walk over the whole text reads. Anything
// else (a cut inside a string, a fault, a text of another shape, an options file to read)
// leaves it to the reading of the whole text, which finds and words the first fault.

// Steps over the string whose opening quote is at `at`; npos when it does not end.
std::size_t SkipString(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size();) {
        const std::size_t stop = text.find_first_of("\"\\", i);
        if (stop == std::string_view::npos) return stop;
        if (text[stop] == '"') return stop + 1;
        i = stop + 2;
    }
    return std::string_view::npos;
}

std::size_t SkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && IsJsonSpace(text[at])) ++at;
    return at;
}

// Steps over the value at `at`, up to the comma or the brace after it.
std::size_t SkipValue(std::string_view text, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            i = SkipString(text, i);
            if (i == std::string_view::npos || depth == 0) return i;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return i;
            if (--depth == 0) return i + 1;
        } else if (c == ',' && depth == 0) {
            return i;
        }
        ++i;
    }
    return std::string_view::npos;
}

// Where the top level's array of procedures opens, from a look at the members before it;
// npos when the text is not an object with such a member.
std::size_t FindProceduresArray(std::string_view text, std::size_t at) {
    at = SkipSpace(text, at);
    if (at >= text.size() || text[at] != '{') return std::string_view::npos;
    ++at;
    while (true) {
        at = SkipSpace(text, at);
        if (at >= text.size() || text[at] != '"') return std::string_view::npos;
        const std::size_t end = SkipString(text, at);
        if (end == std::string_view::npos) return end;
        const std::string_view key = text.substr(at + 1, end - at - 2);
        at = SkipSpace(text, end);
        if (at >= text.size() || text[at] != ':') return std::string_view::npos;
        at = SkipSpace(text, at + 1);
        if (key == "procedures") {
            return at < text.size() && text[at] == '[' ? at : std::string_view::npos;
        }
        at = SkipValue(text, at);
        if (at == std::string_view::npos) return at;
        at = SkipSpace(text, at);
        if (at >= text.size() || text[at] != ',') return std::string_view::npos;
        ++at;
    }
}

// Where the array that closes the top level closes: the text ends "] }" and white space.
std::size_t FindLastArrayEnd(std::string_view text) {
    std::size_t at = text.size();
    const auto back = [&](char c) {
        while (at > 0 && IsJsonSpace(text[at - 1])) --at;
        if (at == 0 || text[at - 1] != c) return false;
        --at;
        return true;
    };
    return back('}') && back(']') ? at : std::string_view::npos;
}

// The runs of the array's items between `open` (its bracket) and `close`: from each cut to the
// end of the last item before the next. Fewer than two: none.
std::vector<std::pair<std::size_t, std::size_t>> CutIntoRuns(std::string_view text,
                                                             std::size_t open, std::size_t close,
                                                             std::size_t runText) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t begin = open + 1;
    for (std::size_t at = begin + runText; at < close;) {
        const std::size_t brace = text.find('{', at);
        if (brace == std::string_view::npos || brace >= close) break;
        std::size_t b = brace;
        while (b > begin && IsJsonSpace(text[b - 1])) --b;
        if (b > begin && text[b - 1] == ',') {
            --b;
            while (b > begin && IsJsonSpace(text[b - 1])) --b;
            if (b > begin && text[b - 1] == '}') {
                runs.emplace_back(begin, b);
                begin = brace;
                at = brace + runText;
                continue;
            }
        }
        at = brace + 1;
    }
    runs.emplace_back(begin, close);
    if (runs.size() < 2) runs.clear();
    return runs;
}

// The deepest nesting that a run read on its own takes (a procedure's own is a few levels).
constexpr std::size_t kRunDepth = 64;

// What reading a run needs besides its text, kept from one run to the next that a thread
// reads: the parser and the buffers.
struct RunScratch {
    od::parser parser;
    std::string array;
    std::vector<PD> procedures;
    std::vector<ProcedurePlaces> places;
};

// The scratch of the runs of one reading, one for each thread, made by that thread on its first
// run (in its own part of the allocator, as a thread_local object would be; scratch lent from
// thread to thread made a batch of small procedures take five times its bound). Not thread_local
// objects themselves: the C library registers the destructor of each for its thread, and aborts
// the program when memory runs out right then, where the reading must say "out of memory" as
// everywhere else. The thread's place is found through a thread_local of plain numbers, which
// has no destructor to register.
class ScratchPool {
  public:
    explicit ScratchPool(std::size_t threads)
        : scratch_(threads + 1), generation_(generations_.fetch_add(1) + 1) {}

    RunScratch& Mine() {
        thread_local Place place;
        if (place.generation != generation_) place = {generation_, next_.fetch_add(1)};
        if (place.index < scratch_.size()) {
            std::unique_ptr<RunScratch>& slot = scratch_[place.index];
            if (!slot) slot = std::make_unique<RunScratch>();
            return *slot;
        }
        // More threads than were said: each of those gets one of its own all the same.
        const std::lock_guard<std::mutex> lock(mutex_);
        return *extra_.emplace_back(std::make_unique<RunScratch>());
    }

  private:
    struct Place {
        std::uint64_t generation = 0;
        std::size_t index = 0;
    };
    static inline std::atomic<std::uint64_t> generations_{0};
    std::vector<std::unique_ptr<RunScratch>> scratch_;
    const std::uint64_t generation_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::vector<std::unique_ptr<RunScratch>> extra_;
};

// Reads the items of one run from a copy of its text between brackets, in the thread's own
// buffer with the parser's padding after it, and hands them on. False when the run's text is
// not a whole array of objects.
bool ReadRunOfItems(std::string_view json, std::pair<std::size_t, std::size_t> range,
                    std::size_t number, std::size_t piece, const ProcedureContext& context,
                    ProcedureRunConsumer& consumer, RunScratch& scratch, std::size_t& read) {
    od::parser& parser = scratch.parser;
    std::string& array = scratch.array;
    std::vector<PD>& procedures = scratch.procedures;
    std::vector<ProcedurePlaces>& places = scratch.places;
    const std::string_view text = json.substr(range.first, range.second - range.first);
    array.clear();
    array.reserve(text.size() + 2 + kDescriptionPadding);
    array += '[';
    array += text;
    array += ']';
    const std::size_t size = array.size();
    array.append(kDescriptionPadding, ' ');
    const Walk own(std::string_view(array.data(), size), range.first - 1);
    const Path proceduresPath{nullptr, "procedures"};
    procedures.clear();
    places.clear();
    // A run deeper than kRunDepth is left to the reading of the whole text: the parser's
    // room for the default depth (1,024) costs 8 KB.
    if (parser.capacity() < size || parser.max_depth() != kRunDepth) {
        if (parser.allocate(std::max(size, parser.capacity()), kRunDepth) != simdjson::SUCCESS) {
            throw std::bad_alloc();
        }
    }
    od::document document;
    const simdjson::error_code parsed =
        parser.iterate(array.data(), size, array.size()).get(document);
    if (parsed == simdjson::MEMALLOC) throw std::bad_alloc();  // no reason to read otherwise
    if (parsed != simdjson::SUCCESS) return false;
    od::array items = Take(document.get_array());
    for (auto each : items) {
        od::value item = Take(std::move(each));
        const Value value = own.Look(item);
        if (value.type != od::json_type::object) return false;
        const Path path{&proceduresPath, {}, procedures.size()};
        ProcedurePlaces& placed = places.emplace_back();
        procedures.push_back(ReadProcedure(own, value, path, context, placed));
        ++read;
        // A run of many small procedures goes on in pieces, so that their descriptions do not
        // pile up.
        if (procedures.size() == piece) {
            consumer.Consume({number, procedures, places, false});
            procedures.clear();
            places.clear();
        }
    }
    // The array must end where the run does.
    const char* after = nullptr;
    if (document.current_location().get(after) == simdjson::SUCCESS) return false;
    consumer.Consume({number, procedures, places, true});
    return true;
}

// Reads a large description in runs cut from its text; none when that cannot be done or the
// description has a fault, which the reading of the whole text finds.
std::optional<GenerationRequest> ReadInCutRuns(std::string_view json, std::size_t start,
                                               std::string_view defaultAuthorName,
                                               const ClockFunction& systemClock,
                                               const OptionsFileLoader& load,
                                               std::optional<LanguageLevel> language,
                                               ProcedureRunConsumer& consumer,
                                               const WizardOptions* base) {
    const std::size_t open = FindProceduresArray(json, start);
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = FindLastArrayEnd(json);
    if (close == std::string_view::npos || close <= open) return std::nullopt;
    // A small description: small runs and pieces, on the calling thread.
    const bool small = json.size() < kManyProceduresFrom;
    const std::vector<std::pair<std::size_t, std::size_t>> runs =
        CutIntoRuns(json, open, close, small ? kSmallRunText : kRunText);
    if (runs.empty()) return std::nullopt;
    try {
        // The top level with an empty array of procedures, read by a parser that goes before
        // the runs are read.
        const auto readTop = [&]() -> std::optional<GenerationRequest> {
            std::string top;
            top.reserve(json.size() - (close - open) + 1 + kDescriptionPadding);
            top.append(json.substr(start, open + 1 - start));
            top.append(json.substr(close));
            const std::size_t size = top.size();
            top.append(kDescriptionPadding, ' ');
            const Walk walk(std::string_view(top.data(), size), start);
            od::parser parser;
            od::document document;
            const simdjson::error_code parsed =
                parser.iterate(top.data(), size, top.size()).get(document);
            if (parsed == simdjson::MEMALLOC) throw std::bad_alloc();
            if (parsed != simdjson::SUCCESS || Take(document.type()) != od::json_type::object) {
                return std::nullopt;
            }
            TopLevel head(document, walk);
            head.Survey();
            // An options file is read once, by the reading of the whole text.
            if (head.Has("optionsFile")) return std::nullopt;
            GenerationRequest read = ReadHead(head, walk, defaultAuthorName, load, language, base);
            const std::optional<Member> procedures = head.Find("procedures");
            if (!procedures || procedures->value.type != od::json_type::array) return std::nullopt;
            return read;
        };
        std::optional<GenerationRequest> top = readTop();
        if (!top) return std::nullopt;
        GenerationRequest& request = *top;
        ClockFunction clock = systemClock;
        if (request.now) clock = [now = *request.now] { return now; };
        const ProcedureContext context{request.options, clock,
                                       DescriptionAfterLoad(request.options),
                                       request.characters ? &*request.characters : nullptr};
        consumer.Begin(request, runs.size());
        std::atomic<bool> whole{true};
        // Three threads, and one more for each MiB of text beyond three: each costs about a MiB
        // of its own (its parser, its buffers, its share of the allocator), which the bound of
        // a batch of small procedures (twice its input and output) has no room for.
        const std::size_t threads =
            small ? 1
                  : std::min(ParallelThreadLimit(),
                             std::max<std::size_t>(kFewestThreads, json.size() / kTextPerThread));
        const std::size_t piece = small ? kSmallPiece : kHandedOnRun;
        ScratchPool scratchPool(threads);
        // The procedures of each run, and of the runs read but not yet taken in order.
        std::vector<std::size_t> counts(runs.size());
        std::atomic<std::size_t> pending{0};
        RunInParallel(
            runs.size(), threads,
            [&](std::size_t r) {
                if (!whole) return;
                try {
                    if (!ReadRunOfItems(json, runs[r], r, piece, context, consumer,
                                        scratchPool.Mine(), counts[r])) {
                        whole = false;
                    }
                } catch (const Fault&) {
                    whole = false;
                } catch (const Malformed&) {
                    whole = false;
                }
                pending += counts[r];
            },
            [&](std::size_t r) {
                if (whole) consumer.InOrder(r);
                pending -= counts[r];
            },
            [&](std::size_t, std::size_t) { return pending.load() < kPendingProcedures; });
        if (!whole) return std::nullopt;
        return top;
    } catch (const Fault&) {
        return std::nullopt;
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

Result<GenerationRequest> ReadPadded(std::string_view json, std::size_t capacity,
                                     std::string_view defaultAuthorName, const ClockFunction& clock,
                                     const OptionsFileLoader& load,
                                     std::optional<LanguageLevel> language,
                                     ProcedureRunConsumer* consumer, const WizardOptions* base) {
    // The parser does not know a byte order mark: the walk starts after it, and offsets
    // still count from the start of the text.
    const std::size_t start = json.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (consumer != nullptr && json.size() >= kCutFrom) {
        if (std::optional<GenerationRequest> read = ReadInCutRuns(
                json, start, defaultAuthorName, clock, load, language, *consumer, base)) {
            return std::move(*read);
        }
    }
    std::size_t rootOffset = start;
    while (rootOffset < json.size() && IsJsonSpace(json[rootOffset])) ++rootOffset;
    const Walk walk(json);
    try {
        od::parser parser;
        od::document document;
        Check(parser.iterate(json.data() + start, json.size() - start, capacity - start)
                  .get(document));
        return ReadRequest(document, walk, rootOffset, defaultAuthorName, clock, load, language,
                           consumer, base);
    } catch (const Malformed&) {
        if (std::optional<Error> syntax = FindJsonSyntaxError(json)) return std::move(*syntax);
        // The parser refused what the scanner takes: the text is refused all the same.
        return Error{"not a JSON text that can be read", 1, 1};
    } catch (const Fault& fault) {
        if (std::optional<Error> syntax = FindJsonSyntaxError(json)) return std::move(*syntax);
        const JsonPosition at = JsonPositionAt(json, fault.offset);
        return Error{fault.message, at.line, at.column};
    }
}

}  // namespace

std::size_t ProcedurePlaces::Of(Field field) const {
    const std::uint32_t at = fields[IndexOf(field)];
    return at != kAbsent ? at : object;
}

Result<GenerationRequest> ReadDescription(std::string_view json, std::string_view defaultAuthorName,
                                          const ClockFunction& clock, const OptionsFileLoader& load,
                                          std::optional<LanguageLevel> language,
                                          const WizardOptions* base) {
    std::string padded;
    padded.reserve(json.size() + kDescriptionPadding);
    padded.assign(json);
    return ReadDescriptionInPlace(padded, defaultAuthorName, clock, load, language, base);
}

Result<GenerationRequest> ReadDescriptionInPlace(std::string& json,
                                                 std::string_view defaultAuthorName,
                                                 const ClockFunction& clock,
                                                 const OptionsFileLoader& load,
                                                 std::optional<LanguageLevel> language,
                                                 const WizardOptions* base) {
    const std::size_t size = json.size();
    json.append(kDescriptionPadding, ' ');
    Result<GenerationRequest> request =
        ReadPadded(std::string_view(json.data(), size), json.size(), defaultAuthorName, clock, load,
                   language, nullptr, base);
    json.resize(size);
    return request;
}

Result<GenerationRequest> ReadDescriptionRuns(std::string& json, ProcedureRunConsumer& consumer,
                                              std::string_view defaultAuthorName,
                                              const ClockFunction& clock,
                                              const OptionsFileLoader& load,
                                              std::optional<LanguageLevel> language,
                                              const WizardOptions* base) {
    const std::size_t size = json.size();
    json.append(kDescriptionPadding, ' ');
    Result<GenerationRequest> request =
        ReadPadded(std::string_view(json.data(), size), json.size(), defaultAuthorName, clock, load,
                   language, &consumer, base);
    json.resize(size);
    return request;
}

Result<GenerationRequest> ReadDescriptionRuns(
    char* text, std::size_t size, ProcedureRunConsumer& consumer,
    std::string_view defaultAuthorName, const ClockFunction& clock, const OptionsFileLoader& load,
    std::optional<LanguageLevel> language, const WizardOptions* base) {
    std::memset(text + size, ' ', kDescriptionPadding);
    return ReadPadded(std::string_view(text, size), size + kDescriptionPadding, defaultAuthorName,
                      clock, load, language, &consumer, base);
}

Result<std::string> DeliveredInCodePage(std::string_view code, const GenerationRequest& request) {
    if (!request.options.TextsInUtf8 || request.codePage == kUtf8CodePage) {
        return std::string(code);
    }
    Result<std::string> converted = Utf8ToCodePage(code, request.codePage);
    if (!converted.ok() && !converted.error().detail.empty()) {
        return Error("character " + converted.error().detail +
                     " of the options cannot be written in " + CodePageName(request.codePage));
    }
    return converted;
}

}  // namespace stubsmith
