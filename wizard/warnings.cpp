// The warnings.
#include "wizard/warnings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>

#include "core/identifier.h"
#include "core/text.h"
#include "formats/module_members.h"
#include "wizard/wizard_form.h"

namespace stubsmith {

namespace {
// Twice a word: the product of a hash and a table's size, whose high word picks a slot. GCC and
// clang give it as an extension.
__extension__ typedef unsigned __int128 Wide;
}  // namespace

namespace {

// Only adds the outer quotes; a quotation mark inside the text is not doubled, as the result is
// for a message and not for Visual Basic code.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A declared name without the "()" of an array and without its type character: the name that
// Visual Basic compares.
std::string_view BaseName(std::string_view name) {
    // The "()" goes first because the type character stands before it: "names$()" becomes "names$"
    // and then "names". The other way round, the last character would be ")" and the "$" would
    // stay.
    if (name.size() >= 2 && name.ends_with("()")) name.remove_suffix(2);
    // At most one character is removed. The result is a view into the caller's text and lives no
    // longer than that text.
    if (!name.empty() && (IsTypeSuffix(name.back()) || name.back() == '^')) name.remove_suffix(1);
    return name;
}

// The type word of an As clause as typed: " As Long = 5" gives "Long"; "" without one.
std::string_view TypeWord(std::string_view typeText) {
    std::string_view rest = TrimBlanks(typeText);
    // The blank belongs to the comparison, so that a word which merely begins with "as" is not
    // taken for an As clause. A lone "As" is too short after trimming and gives an empty result.
    if (rest.size() < 3 || !EqualsIgnoringCase(rest.substr(0, 3), "as ")) return {};
    rest.remove_prefix(3);
    // Without a default value, find returns npos and substr keeps the whole rest.
    rest = rest.substr(0, rest.find('='));
    return TrimBlanks(rest);
}

bool IsNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Whether `text` holds `lowerWord` as a word of its own, without regard to case.
bool ContainsWord(std::string_view text, std::string_view lowerWord) {
    for (std::size_t at = FindIgnoringCase(text, lowerWord); at != std::string_view::npos;) {
        const std::size_t end = at + lowerWord.size();
        if ((at == 0 || !IsNameByte(text[at - 1])) &&
            (end >= text.size() || !IsNameByte(text[end]))) {
            return true;
        }
        const std::size_t next = FindIgnoringCase(text.substr(at + 1), lowerWord);
        at = next == std::string_view::npos ? next : at + 1 + next;
    }
    return false;
}

// A type's name: identifiers joined by dots (ADODB.Recordset).
bool IsTypeName(std::string_view type) {
    if (type.empty()) return false;
    bool start = true;
    for (const char c : type) {
        if (c == '.') {
            if (start) return false;
            start = true;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            static_cast<unsigned char>(c) >= 0x80;
        if (start && !letter) return false;
        if (!start && !IsNameByte(c)) return false;
        start = false;
    }
    return !start;
}

// The basic types of every level, which page 2 lists.
constexpr std::string_view kBasicTypes[] = {
    "Integer", "Long",    "Single",   "Double",  "Currency", "Date",
    "Byte",    "Boolean", "String",   "Variant", "Object",   "Collection",
    "Form",    "Control", "LongLong", "LongPtr", "Any",      "Decimal",
};

bool KnownType(std::string_view type) {
    for (const std::string_view known : kBasicTypes) {
        if (EqualsIgnoringCase(type, known)) return true;
    }
    for (const std::string_view known : kVBObjects) {
        if (EqualsIgnoringCase(type, known)) return true;
    }
    return false;
}

// The types of the run time's libraries (VBA, the VB objects and procedures, OLE Automation)
// beyond page 2's list, which every project knows.
constexpr std::string_view kRunTimeTypes[] = {
    "App",
    "Clipboard",
    "Screen",
    "Printer",
    "Printers",
    "Forms",
    "Controls",
    "DataObject",
    "PropertyBag",
    "UserControl",
    "UserDocument",
    "PropertyPage",
    "ErrObject",
    "StdFont",
    "StdPicture",
    "IUnknown",
    "IDispatch",
    "Picture",
    "Font",
    "IFontDisp",
    "IPictureDisp",
    "OLE_COLOR",
    "OLE_HANDLE",
    "OLE_TRISTATE",
    "OLE_OPTEXCLUSIVE",
    "OLE_CANCELBOOL",
    "OLE_ENABLEDEFAULTBOOL",
    "AmbientProperties",
    "Extender",
    "ParentControls",
    "ContainedControls",
    "Hyperlink",
    "AsyncProperty",
    "DataMembers",
    "DataBindings",
    "DataBinding",
    "SelectedControls",
    "LicenseInfo",
    "Licenses",
    "ListItem",
    "VBControlExtender",
    "Global",
};

// Whether `type` is a type of the run time's libraries: one of the table, an OLE_ position
// or size type, or an enumeration of theirs (VbMsgBoxResult, ColorConstants ...).
bool RunTimeType(std::string_view type) {
    for (const std::string_view known : kRunTimeTypes) {
        if (EqualsIgnoringCase(type, known)) return true;
    }
    if (StartsWithIgnoringCase(type, "ole_")) return true;
    if (type.size() > 2 && StartsWithIgnoringCase(type, "vb") && type[2] >= 'A' && type[2] <= 'Z')
        return true;
    return type.size() > 9 && EqualsIgnoringCase(type.substr(type.size() - 9), "Constants");
}

// How many single-character edits turn one word into the other, ignoring case, up to `limit`
// (anything above it counts as limit + 1).
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit) {
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) {
        return limit + 1;
    }
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same =
                LowerCase1252(a.substr(i - 1, 1)) == LowerCase1252(b.substr(j - 1, 1));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The basic type that `type` misses by one edit (two for names of seven letters or more).
std::optional<std::string_view> NearBasicType(std::string_view type) {
    for (const std::string_view known : kBasicTypes) {
        const std::size_t limit = known.size() >= 7 ? 2 : 1;
        if (EditDistance(type, known, limit) <= limit) return known;
    }
    return std::nullopt;
}

// Whether a module's text is a standard module's: one without the VERSION line that class,
// form and other designer modules begin with.
bool IsStandardModule(std::string_view text) {
    // The UTF-8 byte order mark; left in place, it would stand before VERSION and make a class
    // module look like a standard one.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    // An empty or blank text has no VERSION line either and counts as a standard module.
    if (start == std::string_view::npos) return true;
    // Eight characters are "VERSION" and its blank, so a longer word that begins the same way does
    // not match. substr simply gives less when the text is shorter.
    const std::string_view first = text.substr(start, 8);
    return !EqualsIgnoringCase(first, "VERSION ");
}

// The procedures that one description declares, as Visual Basic counts them for clashes.
enum Accessor : unsigned { kSubAccessor = 1, kFunctionAccessor = 2, kGet = 4, kLet = 8, kSet = 16 };

// The result is a set of bits because one description can declare two procedures: a property of a
// basic type gives kGet | kLet (4 + 8 = 12), one of an object type kGet | kSet (4 + 16 = 20). It
// is never 0, which QueueClash relies on.
unsigned AccessorsOf(const ProcedureDescription& d) {
    // Visual Basic assigns object references with Set, so such a property is written by a Property
    // Set instead of a Property Let.
    const bool object = d.returnType == ReturnType::kVBObject || d.returnType == ReturnType::kClass;
    const unsigned write = object ? kSet : kLet;
    switch (d.procType) {
        case ProcType::kSub:
            return kSubAccessor;
        case ProcType::kFunction:
            return kFunctionAccessor;
        case ProcType::kProperty:
            return kGet | write;
        case ProcType::kReadOnlyProperty:
            return kGet;
        case ProcType::kWriteOnlyProperty:
            return write;
    }
    return kSubAccessor;
}

constexpr unsigned kPropertyAccessors = kGet | kLet | kSet;

// Whether a new procedure with `accessors` clashes with one of `existing`: a property only
// with a property procedure of the same kind; everything else with any name.
bool Clashes(unsigned accessors, unsigned existing) {
    // The callers have already matched the names; only the kinds are compared here. A new Get and
    // Let pair (12) clashes with an existing Get (12 & 4 = 4) but not with a lone Set (12 & 16 =
    // 0), while a Sub clashes with both.
    const bool property = (accessors & kPropertyAccessors) != 0;
    const bool existingProperty = (existing & kPropertyAccessors) != 0;
    if (property && existingProperty) return (accessors & existing) != 0;
    return true;
}

// Expects a single bit. A combination such as kGet | kLet would end in the default and be called a
// Property Set, so QueueClash picks one bit before it calls this.
std::string_view AccessorWord(unsigned accessor) {
    switch (accessor) {
        case kSubAccessor:
            return "Sub";
        case kFunctionAccessor:
            return "Function";
        case kGet:
            return "Property Get";
        case kLet:
            return "Property Let";
        default:
            return "Property Set";
    }
}

// Covers the kinds that are not procedures too, because a new procedure can also clash with a
// variable, a constant or a Type of the module.
std::string_view MemberWord(MemberKind kind) {
    switch (kind) {
        case MemberKind::kSub:
            return "Sub";
        case MemberKind::kFunction:
            return "Function";
        case MemberKind::kPropertyGet:
            return "Property Get";
        case MemberKind::kPropertyLet:
            return "Property Let";
        case MemberKind::kPropertySet:
            return "Property Set";
        case MemberKind::kDeclare:
            return "Declare";
        case MemberKind::kVariable:
            return "variable";
        case MemberKind::kConstant:
            return "constant";
        case MemberKind::kEnum:
            return "Enum";
        case MemberKind::kType:
            return "Type";
        case MemberKind::kEvent:
            return "Event";
    }
    return {};
}

// Puts a member of the module into the same bits that AccessorsOf gives for a description, so that
// Clashes can compare the two.
unsigned AccessorOfMember(MemberKind kind) {
    switch (kind) {
        case MemberKind::kPropertyGet:
            return kGet;
        case MemberKind::kPropertyLet:
            return kLet;
        case MemberKind::kPropertySet:
            return kSet;
        case MemberKind::kSub:
            return kSubAccessor;
        case MemberKind::kFunction:
            return kFunctionAccessor;
        default:
            return 0;  // not a procedure: clashes with any
    }
}

// The procedures of a queue so far, by name in lower case: the first of each kind (a Sub, a
// Get and Let pair...) of each name. Each name is kept once, in blocks that are filled one
// after the other and never moved, with the first procedure that has it; a name's further
// kinds (few names have any) are kept apart. One table of slots finds the names. A queue of
// many short names costs some 20 bytes a name, and grows by a block or by half its table of
// slots, not by copying everything it holds at each doubling.
class EarlierProcedures {
  public:
    struct Procedure {
        std::uint32_t index = 0;
        unsigned accessors = 0;
    };

    // Where a name is in the table, or goes.
    struct Place {
        std::size_t slot = 0;
        std::uint8_t tag = 0;
    };

    // The place of `lower` (a free slot when the name is new); the kinds kept of it go to
    // `kinds`.
    Place Find(std::string_view lower, std::vector<Procedure>& kinds) {
        if ((used_ + 1) * 8 > refs_.size() * 7) Grow();
        const std::size_t hash = std::hash<std::string_view>{}(lower);
        const Place place{SlotOf(lower, hash), TagOf(hash)};
        if (const std::uint32_t ref = refs_[place.slot]; ref != 0) {
            const Entry entry = At(ref - 1);
            kinds.push_back(entry.first);
            if (entry.more) {
                for (std::uint32_t k = more_.at(ref - 1); k != kNone; k = kinds_[k].next) {
                    kinds.push_back(kinds_[k].procedure);
                }
            }
        }
        return place;
    }

    // Keeps `procedure` as a kind of `lower`, whose place Find gave just before.
    void Add(const Place& place, std::string_view lower, Procedure procedure) {
        const std::uint32_t ref = refs_[place.slot];
        if (ref == 0) {
            refs_[place.slot] = Store(lower, procedure) + 1;
            tags_[place.slot] = place.tag;
            ++used_;
            return;
        }
        // A further kind of a name: at the head of the name's list (the order does not count).
        char& flags = Byte(ref - 1, kAccessorsAt);
        std::uint32_t next = kNone;
        if ((flags & kMore) != 0) {
            next = more_.at(ref - 1);
        } else {
            flags = static_cast<char>(flags | kMore);
        }
        more_[ref - 1] = static_cast<std::uint32_t>(kinds_.size());
        kinds_.push_back({procedure, next});
    }

  private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // An entry: the index of the name's first procedure (4 bytes), its accessors and whether
    // the name has more kinds (1 byte), the name's length (1 byte, or 255 and 4 bytes), the
    // name. Unaligned, read and written by copying.
    static constexpr std::size_t kAccessorsAt = 4;
    static constexpr std::size_t kLengthAt = 5;
    static constexpr char kMore = static_cast<char>(0x80);
    static constexpr unsigned char kLongLength = 255;
    // Where an entry is: its block above these bits, its offset within the block below.
    static constexpr unsigned kOffsetBits = 20;
    static constexpr std::size_t kLargestBlock = std::size_t{1} << kOffsetBits;
    static constexpr std::size_t kFirstBlock = 4096;

    struct Entry {
        Procedure first;
        bool more = false;
        std::string_view name;
    };
    struct Kind {
        Procedure procedure;
        std::uint32_t next = kNone;
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
    };

    char& Byte(std::uint32_t ref, std::size_t at) {
        return blocks_[ref >> kOffsetBits].bytes[(ref & (kLargestBlock - 1)) + at];
    }
    Entry At(std::uint32_t ref) const {
        const char* p = blocks_[ref >> kOffsetBits].bytes.get() + (ref & (kLargestBlock - 1));
        Entry entry;
        std::memcpy(&entry.first.index, p, sizeof entry.first.index);
        const auto flags = static_cast<unsigned char>(p[kAccessorsAt]);
        entry.first.accessors = flags & 0x7Fu;
        entry.more = (flags & 0x80u) != 0;
        std::uint32_t length = static_cast<unsigned char>(p[kLengthAt]);
        std::size_t name = kLengthAt + 1;
        if (length == kLongLength) {
            std::memcpy(&length, p + name, sizeof length);
            name += sizeof length;
        }
        entry.name = std::string_view(p + name, length);
        return entry;
    }
    // Stores a new entry and returns where it is.
    std::uint32_t Store(std::string_view lower, Procedure procedure) {
        const bool longName = lower.size() >= kLongLength;
        const std::size_t size =
            kLengthAt + 1 + (longName ? sizeof(std::uint32_t) : 0) + lower.size();
        if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size) {
            // Each block twice the last, up to the largest; a name larger than that has a block
            // of its own.
            const std::size_t last = blocks_.empty() ? kFirstBlock / 2 : blocks_.back().size;
            const std::size_t grown = std::max(std::min(last * 2, kLargestBlock), size);
            // Where an entry is must fit 32 bits: some 4 GiB of names, which no queue reaches.
            if (blocks_.size() >= (std::size_t{1} << (32 - kOffsetBits))) throw std::bad_alloc();
            blocks_.push_back({std::make_unique<char[]>(grown), grown, 0});
        }
        Block& block = blocks_.back();
        const auto ref =
            static_cast<std::uint32_t>(((blocks_.size() - 1) << kOffsetBits) | block.used);
        char* p = block.bytes.get() + block.used;
        std::memcpy(p, &procedure.index, sizeof procedure.index);
        p[kAccessorsAt] = static_cast<char>(procedure.accessors & 0x7Fu);
        std::size_t name = kLengthAt + 1;
        if (longName) {
            p[kLengthAt] = static_cast<char>(kLongLength);
            const auto length = static_cast<std::uint32_t>(lower.size());
            std::memcpy(p + name, &length, sizeof length);
            name += sizeof length;
        } else {
            p[kLengthAt] = static_cast<char>(lower.size());
        }
        std::memcpy(p + name, lower.data(), lower.size());
        block.used += size;
        return ref;
    }
    // Never 0, which marks a free slot.
    static std::uint8_t TagOf(std::size_t hash) { return static_cast<std::uint8_t>(hash | 1u); }
    // The table is of any size: a hash picks its first slot by multiplying, not by a mask.
    std::size_t SlotOf(std::string_view lower, std::size_t hash) const {
        const std::size_t size = tags_.size();
        const std::uint8_t tag = TagOf(hash);
        std::size_t i =
            static_cast<std::size_t>((static_cast<Wide>(hash) * static_cast<Wide>(size)) >> 64);
        for (;; i = i + 1 == size ? 0 : i + 1) {
            const std::uint8_t found = tags_[i];
            if (found == 0 || (found == tag && At(refs_[i] - 1).name == lower)) return i;
        }
    }
    // A table half as large again, filled from the blocks in the order the names came.
    void Grow() {
        const std::size_t size = std::max<std::size_t>(64, refs_.size() + refs_.size() / 2);
        std::vector<std::uint32_t>(size).swap(refs_);
        std::vector<std::uint8_t>(size).swap(tags_);
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            for (std::size_t at = 0; at < blocks_[b].used;) {
                const auto ref = static_cast<std::uint32_t>((b << kOffsetBits) | at);
                const Entry entry = At(ref);
                const std::size_t hash = std::hash<std::string_view>{}(entry.name);
                const std::size_t slot = SlotOf(entry.name, hash);
                refs_[slot] = ref + 1;
                tags_[slot] = TagOf(hash);
                at = static_cast<std::size_t>(entry.name.data() + entry.name.size() -
                                              blocks_[b].bytes.get());
            }
        }
    }

    // The table of slots: where each name's entry is, plus one, and a part of the name's hash
    // (0: a free slot), so that the names of other slots are seldom looked at on the way to a
    // name's.
    std::vector<std::uint32_t> refs_;
    std::vector<std::uint8_t> tags_;
    std::size_t used_ = 0;
    std::vector<Block> blocks_;
    std::unordered_map<std::uint32_t, std::uint32_t> more_;  // the first further kind of a name
    std::deque<Kind> kinds_;
};

}  // namespace

class WarningChecker::Checker {
  public:
    Checker(LanguageLevel level, std::optional<std::string_view> moduleText,
            std::shared_ptr<const ProjectTypes> projectTypes)
        : level_(level), projectTypes_(std::move(projectTypes)) {
        if (moduleText) {
            members_ = ModuleMembers(*moduleText);
            standardModule_ = IsStandardModule(*moduleText);
            for (std::size_t i = 0; i < members_.size(); ++i) {
                membersByName_[LowerCase1252(members_[i].name)].push_back(i);
            }
        }
    }

    // The members of the module called `name` without regard to case, in the module's order.
    const std::vector<std::size_t>& MembersCalled(std::string_view name) const {
        // Static, so that the reference returned for an unknown name stays valid after the call.
        static const std::vector<std::size_t> kNone;
        // Lowered just as the constructor lowers the keys; both have to use the same function.
        const auto found = membersByName_.find(LowerCase1252(name));
        return found == membersByName_.end() ? kNone : found->second;
    }

    // The procedure's name among the procedures before it; in the queue's order.
    void QueueClash(const ProcedureDescription& d, std::size_t index, std::vector<Warning>& out);
    std::optional<stubsmith::QueueClash> FindClash(const QueueEntry& entry, std::size_t index);

    // Whether the module declares a Type or an Enum of that name (Private Enum LongPtr).
    bool DeclaresType(std::string_view name) const {
        for (const std::size_t index : MembersCalled(name)) {
            const MemberKind kind = members_[index].kind;
            if (kind == MemberKind::kType || kind == MemberKind::kEnum) return true;
        }
        return false;
    }

    LanguageLevel level_;
    std::shared_ptr<const ProjectTypes> projectTypes_;
    bool standardModule_ = false;
    std::vector<ModuleMember> members_;
    std::unordered_map<std::string, std::vector<std::size_t>> membersByName_;
    // The procedures before the current one, by name in lower case: the first of each kind.
    EarlierProcedures earlier_;
    std::vector<EarlierProcedures::Procedure> kinds_;  // scratch of FindClash
};

// One procedure's turn: the checks that depend on it alone, which any number of turns may make
// at once.
class WarningChecker::Turn {
  public:
    // Keeps references only, so a turn must not outlive the checker or the vector it appends to.
    Turn(const Checker& shared, std::size_t index, std::vector<Warning>& out)
        : shared_(shared), index_(index), out_(out) {}

    // The warnings that come before a clash with the procedures before it, and after.
    void Before(const ProcedureDescription& d, const ProcedureOutline& o) {
        Names(d, o);
        ModuleClash(d);
    }
    void After(const ProcedureDescription& d, const ProcedureOutline& o) {
        Locals(o);
        Order(o);
        Dropped(o);
        OptionalTypes(o);
        Scope(d);
        SixtyFourBit(d, o);
        Constants(o);
        Compiles(d, o);
    }

    void Warn(Field field, std::string message, int moduleLine = 0, std::string clash = {}) {
        out_.push_back({index_, field, std::move(message), moduleLine, std::move(clash)});
    }

  private:
    // A reserved word where a name is declared.
    void Reserved(Field field, std::string_view what, std::string_view name) {
        const std::string_view base = BaseName(name);
        if (!IsReservedWord(base, shared_.level_)) return;
        Warn(field, Quoted(base) + " is a reserved word of Visual Basic: " + std::string(what) +
                        " of that name does not compile");
    }
    // A name the code repairs.
    void Repaired(Field field, std::string_view what, const OutlinedName& name) {
        if (name.typed == name.written || name.typed.empty()) return;
        if (name.written.empty()) {
            Warn(field, Quoted(name.typed) + " is not a valid name for " + std::string(what) +
                            ", and nothing of it is left: the code declares it without a name");
            return;
        }
        Warn(field, Quoted(name.typed) + " is not a valid name for " + std::string(what) +
                        "; the code declares " + Quoted(name.written));
    }

    void Names(const ProcedureDescription& d, const ProcedureOutline& o) {
        Reserved(Field::kProcName, "a procedure", TrimBlanks(d.procName));
        for (const OutlinedParameter& p : o.parameters) {
            Repaired(Field::kParameterText, "a parameter", p.name);
            Reserved(Field::kParameterText, "a parameter", p.name.written);
        }
        for (const OutlinedLocal& local : o.locals) {
            Repaired(Field::kVariableText, "a local variable", local.name);
            Reserved(Field::kVariableText, "a local variable", local.name.written);
        }
        if (!o.privateVariable.empty()) {
            Reserved(Field::kPrivateVariableName, "a variable", TrimBlanks(o.privateVariable));
        }
    }

    // The procedure's name in the module.
    void ModuleClash(const ProcedureDescription& d) {
        const std::string_view name = TrimBlanks(d.procName);
        if (name.empty()) return;
        const unsigned accessors = AccessorsOf(d);
        for (const std::size_t index : shared_.MembersCalled(name)) {
            const ModuleMember& member = shared_.members_[index];
            if (!stubsmith::Clashes(accessors, AccessorOfMember(member.kind))) continue;
            Warn(Field::kProcName,
                 "the module already has a " + std::string(MemberWord(member.kind)) + " " +
                     Quoted(member.name) + " (line " + std::to_string(member.line) +
                     "): the code does not compile",
                 member.line,
                 "The module already has a " + std::string(MemberWord(member.kind)) + " " +
                     member.name + " (line " + std::to_string(member.line) + ")");
            break;
        }
    }

    // Local variables that are also parameters or names the code declares itself.
    void Locals(const ProcedureOutline& o) {
        std::vector<std::string> warned;  // names told of already, in lower case
        for (const OutlinedLocal& local : o.locals) {
            const std::string_view base = BaseName(local.name.written);
            if (base.empty()) continue;
            const std::string lower = LowerCase1252(base);
            const bool told = std::find(warned.begin(), warned.end(), lower) != warned.end();
            for (const OutlinedParameter& p : o.parameters) {
                if (!told && EqualsIgnoringCase(BaseName(p.name.written), base)) {
                    warned.push_back(lower);
                    Warn(Field::kVariableText,
                         "the local variable " + Quoted(base) +
                             " is also a parameter: the code does not compile");
                    break;
                }
            }
            for (const std::string& madeUp : o.madeUpLocals) {
                if (!EqualsIgnoringCase(madeUp, base)) continue;
                Warn(Field::kVariableText,
                     "the local variable " + Quoted(base) +
                         (madeUp == "i" ? " is also the index of the ParamArray's loop"
                                        : " is also the recursion guard's flag") +
                         ", which the code declares itself");
            }
            if (!o.privateVariable.empty() &&
                EqualsIgnoringCase(BaseName(TrimBlanks(o.privateVariable)), base)) {
                Warn(Field::kVariableText,
                     "the local variable " + Quoted(base) +
                         " hides the private variable of the property, which the code reads "
                         "and assigns");
            }
        }
    }

    // Required after Optional, and a ParamArray that is not last or goes with Optional.
    void Order(const ProcedureOutline& o) {
        const OutlinedParameter* optional = nullptr;
        bool orderWarned = false;
        for (std::size_t i = 0; i < o.parameters.size(); ++i) {
            const OutlinedParameter& p = o.parameters[i];
            if (p.form == ParameterForm::kOptional && optional == nullptr) optional = &p;
            if (p.form == ParameterForm::kRequired && optional != nullptr && !orderWarned) {
                Warn(Field::kParameterText,
                     "the required parameter " + Quoted(BaseName(p.name.written)) +
                         " follows the Optional parameter " +
                         Quoted(BaseName(optional->name.written)) +
                         ": every parameter after an Optional one must be Optional");
                orderWarned = true;
            }
            if (p.form != ParameterForm::kParamArray) continue;
            if (i + 1 != o.parameters.size()) {
                Warn(Field::kParameterText,
                     "the ParamArray " + Quoted(BaseName(p.name.written)) +
                         " is not the last parameter: a ParamArray must be last");
            }
            for (const OutlinedParameter& other : o.parameters) {
                if (other.form != ParameterForm::kOptional) continue;
                Warn(Field::kParameterText, "the ParamArray " + Quoted(BaseName(p.name.written)) +
                                                " goes with the Optional parameter " +
                                                Quoted(BaseName(other.name.written)) +
                                                ": a procedure may have one or the other");
                break;
            }
        }
    }

    // A typed Optional parameter: VB4's Optional parameters are Variants.
    void Dropped(const ProcedureOutline& o) {
        if (LevelHas(shared_.level_, LanguageLevel::kVb6)) return;  // the type and default stay
        for (const OutlinedParameter& p : o.parameters) {
            if (p.form != ParameterForm::kOptional || p.typeText.empty()) continue;
            const std::string lower = LowerCase1252(TrimBlanks(p.typeText));
            if (lower == "as variant") continue;
            Warn(Field::kParameterText,
                 "the Optional parameter " + Quoted(BaseName(p.name.written)) + " is declared " +
                     Quoted(p.written) + ": an Optional parameter is a " +
                     "Variant in VB4 code, and " + Quoted(std::string(TrimBlanks(p.typeText))) +
                     " is dropped");
        }
    }

    // Optional parameters that Visual Basic refuses: arrays, and user-defined types (those
    // that the target module declares; a Type of another module is not known here).
    void OptionalTypes(const ProcedureOutline& o) {
        for (const OutlinedParameter& p : o.parameters) {
            if (p.form != ParameterForm::kOptional) continue;
            const std::string name = Quoted(BaseName(p.name.written));
            if (p.array) {
                Warn(Field::kParameterText,
                     "the Optional parameter " + name +
                         " is an array: Visual Basic refuses it (\"Invalid optional parameter "
                         "type\")");
                continue;
            }
            const std::string_view type = TypeWord(p.typeText);
            if (type.empty() || !LevelHas(shared_.level_, LanguageLevel::kVb6)) continue;
            for (const std::size_t index : shared_.MembersCalled(type)) {
                const ModuleMember& member = shared_.members_[index];
                if (member.kind != MemberKind::kType) continue;
                Warn(Field::kParameterText,
                     "the Optional parameter " + name + " is of the user-defined type " +
                         Quoted(member.name) +
                         ": Visual Basic refuses it (\"Invalid optional parameter type\")");
                break;
            }
        }
    }

    // Friend, which only class and form modules know.
    void Scope(const ProcedureDescription& d) {
        if (!d.isFriend || !shared_.standardModule_ ||
            !LevelHas(shared_.level_, LanguageLevel::kVb6))
            return;
        Warn(Field::kProcName,
             "a standard module (.bas) has no Friend procedures: the code does not compile; "
             "Friend is for class and form modules");
    }

    // LongLong, which only 64-bit hosts have.
    void SixtyFourBit(const ProcedureDescription& d, const ProcedureOutline& o) {
        if (!LevelHas(shared_.level_, LanguageLevel::kVba7)) return;
        const auto longLong = [](std::string_view typeText) {
            return EqualsIgnoringCase(TypeWord(typeText), "LongLong");
        };
        const std::string note = ": LongLong compiles only in 64-bit hosts (LongPtr in both)";
        if (d.procType != ProcType::kSub && d.returnType == ReturnType::kBasic &&
            EqualsIgnoringCase(TrimBlanks(d.returnTypeName), "LongLong")) {
            Warn(Field::kReturnTypeName, "the procedure returns a LongLong" + note);
        }
        for (const OutlinedParameter& p : o.parameters) {
            if (longLong(p.typeText) || p.name.typed.ends_with('^') ||
                p.name.typed.ends_with("^()")) {
                Warn(Field::kParameterText,
                     "the parameter " + Quoted(BaseName(p.name.written)) + " is a LongLong" + note);
            }
        }
        for (const OutlinedLocal& local : o.locals) {
            const std::string_view name = TrimBlanks(local.name.typed);
            if (longLong(local.typeText) || name.ends_with('^') || name.ends_with("^()")) {
                Warn(Field::kVariableText, "the local variable " +
                                               Quoted(BaseName(local.name.written)) +
                                               " is a LongLong" + note);
            }
        }
    }

    // Constants of enumerated values: valid names, and each its own.
    void Constants(const ProcedureOutline& o) {
        // The first constant of each name, without regard to case.
        std::unordered_map<std::string, std::size_t> first;
        for (std::size_t i = 0; i < o.constants.size(); ++i) {
            const OutlinedConstant& c = o.constants[i];
            Repaired(Field::kEnumValuesText, "the constant of the value " + Quoted(c.value),
                     c.name);
            Reserved(Field::kEnumValuesText, "a constant", c.name.written);
            const auto [found, added] = first.try_emplace(LowerCase1252(c.name.written), i);
            if (added) continue;
            const OutlinedConstant& earlier = o.constants[found->second];
            Warn(Field::kEnumValuesText,
                 "the values " + Quoted(earlier.value) + " and " + Quoted(c.value) +
                     " give the same constant " + Quoted(c.name.written) +
                     " (names do not tell upper from lower case): the code does not compile");
        }
    }

    // What the pages accept and Visual Basic does not compile (or means otherwise).
    void Compiles(const ProcedureDescription& d, const ProcedureOutline& o) {
        for (const std::string& line : o.splitParameterLines) {
            Warn(Field::kParameterText, SplitMessage(line, "parameter"));
        }
        for (const std::string& line : o.splitVariableLines) {
            Warn(Field::kVariableText, SplitMessage(line, "local variable"));
        }
        std::vector<std::string> seen;  // the parameters' names so far, in lower case
        const std::string procName = LowerCase1252(TrimBlanks(d.procName));
        const bool returns = d.procType == ProcType::kFunction ||
                             d.procType == ProcType::kProperty ||
                             d.procType == ProcType::kReadOnlyProperty;
        for (const OutlinedParameter& p : o.parameters) {
            const std::string_view base = BaseName(p.name.written);
            const std::string name = Quoted(base);
            if (p.emptyDefault) {
                Warn(Field::kParameterText, "the Optional parameter " + name +
                                                " has nothing after its \"=\": an empty default "
                                                "does not compile");
            }
            if (ContainsWord(p.name.typed, "ptrsafe")) {
                Warn(Field::kParameterText,
                     "the parameter line of " + name +
                         " holds PtrSafe, which belongs to a Declare statement: the code does "
                         "not compile");
            }
            TypeOf(Field::kParameterText, "the parameter " + name, p.typeText);
            const std::string lower = LowerCase1252(base);
            if (lower.empty()) continue;
            if (std::find(seen.begin(), seen.end(), lower) != seen.end()) {
                Warn(Field::kParameterText,
                     "two parameters are named " + name + ": the code does not compile");
            } else {
                seen.push_back(lower);
            }
            if (returns && lower == procName) {
                Warn(Field::kParameterText,
                     "the parameter " + name + " is named like the " +
                         (d.procType == ProcType::kFunction ? "Function" : "Property Get") +
                         ", whose name is its return value: the code does not compile");
            }
            if (!o.privateVariable.empty() &&
                EqualsIgnoringCase(BaseName(TrimBlanks(o.privateVariable)), base)) {
                Warn(Field::kParameterText,
                     "the parameter " + name +
                         " hides the private variable of the property, which the code reads "
                         "and assigns");
            }
        }
        for (const OutlinedLocal& local : o.locals) {
            if (ContainsWord(local.name.typed, "ptrsafe")) {
                Warn(Field::kVariableText,
                     "the local variable line " + Quoted(TrimBlanks(local.name.typed)) +
                         " holds PtrSafe, which belongs to a Declare statement: the code does "
                         "not compile");
            }
            TypeOf(Field::kVariableText,
                   "the local variable " + Quoted(BaseName(local.name.written)), local.typeText);
        }
        if (d.returnType == ReturnType::kBasic && d.procType != ProcType::kSub) {
            TypeOf(Field::kReturnTypeName, "the return type",
                   " As " + std::string(TrimBlanks(d.returnTypeName)));
        }
        for (const std::string& label : o.labelsWrittenTwice) {
            Warn(Field::kErrorLabel, "the error label " + Quoted(label) +
                                         " is the exit label too: two labels of one name in one "
                                         "procedure do not compile");
        }
        PrivateCharacter(d, o);
    }

    static std::string SplitMessage(std::string_view line, std::string_view what) {
        return "the line " + Quoted(line) + " declares several names: each goes on a " +
               std::string(what) +
               " line of its own, since in VB each name needs its own As (a name without one "
               "is a Variant)";
    }

    // The type word of an As clause: what Visual Basic cannot read as a type.
    void TypeOf(Field field, const std::string& what, std::string_view typeText) {
        const std::string_view trimmed = TrimBlanks(typeText);
        if (FindIgnoringCase(trimmed, "ptrsafe") != std::string_view::npos &&
            ContainsWord(trimmed, "ptrsafe")) {
            Warn(field, what +
                            " is declared with PtrSafe, which belongs to a Declare statement: "
                            "the code does not compile");
            return;
        }
        std::string_view type = TypeWord(typeText);
        if (type.empty()) return;
        if (StartsWithIgnoringCase(type, "new ")) type = TrimBlanks(type.substr(4));
        // A fixed-length string: "String * 10".
        if (const std::size_t star = type.find('*'); star != std::string_view::npos) {
            const std::string_view length = TrimBlanks(type.substr(star + 1));
            const bool digits =
                !length.empty() && std::all_of(length.begin(), length.end(),
                                               [](char c) { return c >= '0' && c <= '9'; });
            if (digits) type = TrimBlanks(type.substr(0, star));
        }
        if (!IsTypeName(type)) {
            Warn(field, what + " is declared " + Quoted(trimmed) + ": " + Quoted(type) +
                            " is no type, and the characters left over do not compile");
            return;
        }
        if (type.find('.') != std::string_view::npos) return;  // qualified: a reference's
        const bool sixtyFour =
            EqualsIgnoringCase(type, "LongLong") || EqualsIgnoringCase(type, "LongPtr");
        if (sixtyFour && !LevelHas(shared_.level_, LanguageLevel::kVba7) &&
            !shared_.DeclaresType(type)) {
            Warn(field, what + " is a " + std::string(type) +
                            ", a type of VBA7 (language level 7): below it the code does not "
                            "compile");
            return;
        }
        if (KnownType(type) || shared_.DeclaresType(type)) return;
        if (const std::optional<std::string_view> near = NearBasicType(type)) {
            Warn(field, what + " is of the type " + Quoted(type) +
                            ", which Visual Basic does not know (did you mean " + Quoted(*near) +
                            "?)");
            return;
        }
        // A project without other references knows no more types than its own.
        const ProjectTypes* project = shared_.projectTypes_.get();
        if (project != nullptr && !RunTimeType(type) && !project->Has(type)) {
            Warn(field, what + " is of the type " + Quoted(type) +
                            ", which neither Visual Basic nor the project knows (it names no "
                            "references beyond the VB run time)");
        }
    }

    // A private variable's type character that the property's type contradicts.
    void PrivateCharacter(const ProcedureDescription& d, const ProcedureOutline& o) {
        const std::string_view name = TrimBlanks(o.privateVariable);
        if (name.empty()) return;
        const char last = name.back();
        const bool level7 = LevelHas(shared_.level_, LanguageLevel::kVba7);
        if (!IsTypeSuffix(last, shared_.level_)) return;
        std::string_view stores;  // the type the variable holds
        bool fits = false;
        if (!d.enumValuesText.empty()) {
            stores = "Integer";
            fits = last == '%' || last == '&';
        } else if (o.privateVariableCollection) {
            stores = "New Collection";
        } else if (d.returnType == ReturnType::kBasic) {
            stores = TrimBlanks(d.returnTypeName);
            const std::string lower = LowerCase1252(stores);
            static constexpr std::pair<char, std::string_view> kCharacters[] = {
                {'%', "integer"},  {'&', "long"},   {'!', "single"},   {'#', "double"},
                {'@', "currency"}, {'$', "string"}, {'^', "longlong"},
            };
            for (const auto& [c, type] : kCharacters) fits = fits || (c == last && lower == type);
        } else {
            stores = TrimBlanks(d.returnTypeName);
        }
        if (fits) return;
        if (last == '^' && level7) {
            Warn(Field::kPrivateVariableName, "the private variable " + Quoted(name) +
                                                  " is a LongLong by its \"^\", and the "
                                                  "property is " +
                                                  Quoted(stores) +
                                                  ": LongLong compiles only in 64-bit hosts, and "
                                                  "the types do not match");
            return;
        }
        Warn(Field::kPrivateVariableName,
             "the type character of the private variable " + Quoted(name) + " does not match the " +
                 Quoted(stores) + " it holds: the code does not compile");
    }

    // Const, so a turn cannot change what other turns read. Each turn needs an output vector of
    // its own when several run at once.
    const Checker& shared_;
    std::size_t index_;
    std::vector<Warning>& out_;
};

void WarningChecker::Checker::QueueClash(const ProcedureDescription& d, std::size_t index,
                                         std::vector<Warning>& out) {
    const std::string_view name = TrimBlanks(d.procName);
    if (name.empty()) return;
    const std::string lower = LowerCase1252(name);
    if (const std::optional<stubsmith::QueueClash> clash =
            FindClash({name, lower, AccessorsOf(d)}, index)) {
        out.push_back(WarningChecker::QueueClashWarning(index, name, *clash));
    }
}

std::optional<QueueClash> WarningChecker::Checker::FindClash(const QueueEntry& entry,
                                                             std::size_t index) {
    if (entry.name.empty()) return std::nullopt;
    const unsigned accessors = entry.kinds;
    // The earliest procedure before this one that clashes: of each kind of procedure
    // (a Sub, a Get and Let pair...) of each name only the first can be it.
    std::vector<EarlierProcedures::Procedure>& kinds = kinds_;
    kinds.clear();
    const EarlierProcedures::Place place = earlier_.Find(entry.lowerName, kinds);
    std::optional<EarlierProcedures::Procedure> clash;
    bool kept = false;  // whether one of its kind is there already
    for (const EarlierProcedures::Procedure& each : kinds) {
        kept = kept || each.accessors == accessors;
        if (!stubsmith::Clashes(accessors, each.accessors)) continue;
        if (!clash || each.index < clash->index) clash = each;
    }
    std::optional<stubsmith::QueueClash> result;
    if (clash) {
        unsigned shared = accessors & clash->accessors;
        if (shared == 0) shared = clash->accessors;
        unsigned kind = 1;
        while ((shared & kind) == 0) kind <<= 1;
        result = stubsmith::QueueClash{clash->index, kind};
    }
    if (!kept) {
        earlier_.Add(place, entry.lowerName, {static_cast<std::uint32_t>(index), accessors});
    }
    return result;
}

bool ProjectTypes::Has(std::string_view name) const {
    for (const std::string& known : names) {
        if (EqualsIgnoringCase(known, name)) return true;
    }
    return false;
}

WarningChecker::WarningChecker(LanguageLevel level, std::optional<std::string_view> moduleText,
                               std::shared_ptr<const ProjectTypes> projectTypes)
    : checker_(std::make_unique<Checker>(level, moduleText, std::move(projectTypes))) {}

// Defined here, where Checker is a complete type; destroying the object that checker_ owns needs
// its definition.
WarningChecker::~WarningChecker() = default;

// Does the whole work for one procedure. Call it in the order of the queue: the index comes from
// next_, and QueueClash sees only the procedures checked so far.
void WarningChecker::Check(const WarnedProcedure& procedure, std::vector<Warning>& warnings) {
    const std::size_t index = next_++;
    Turn turn(*checker_, index, warnings);
    turn.Before(procedure.description, procedure.outline);
    checker_->QueueClash(procedure.description, index, warnings);
    turn.After(procedure.description, procedure.outline);
}

// The part of Check that needs no order: it touches neither next_ nor earlierByName_, and the
// caller supplies the index, counted from 0 in the queue. The results come in two vectors because
// the warnings of CheckQueue belong between them; joined that way, they equal what Check gives.
void WarningChecker::CheckAlone(const WarnedProcedure& procedure, std::size_t index,
                                std::vector<Warning>& before, std::vector<Warning>& after) const {
    Turn(*checker_, index, before).Before(procedure.description, procedure.outline);
    Turn(*checker_, index, after).After(procedure.description, procedure.outline);
}

// The ordered part that goes with CheckAlone. Call it for every procedure, even one without a
// name, because next_ has to advance for the numbers to agree with the indexes given there.
void WarningChecker::CheckQueue(const ProcedureDescription& procedure,
                                std::vector<Warning>& warnings) {
    checker_->QueueClash(procedure, next_++, warnings);
}

unsigned WarningChecker::QueueKinds(const ProcedureDescription& procedure) {
    return AccessorsOf(procedure);
}

std::optional<QueueClash> WarningChecker::FindQueueClash(const QueueEntry& entry) {
    return checker_->FindClash(entry, next_++);
}

Warning WarningChecker::QueueClashWarning(std::size_t index, std::string_view name,
                                          const QueueClash& clash) {
    const std::string what = " of this Finish is a " + std::string(AccessorWord(clash.kind)) + " " +
                             std::string(name) + " too";
    return {index, Field::kProcName,
            "procedure " + std::to_string(clash.earlier + 1) + " of this Finish is a " +
                std::string(AccessorWord(clash.kind)) + " " + Quoted(name) +
                " too: the code does not compile",
            0, "Procedure " + std::to_string(clash.earlier + 1) + what};
}

const Warning* FirstClash(std::span<const Warning> warnings) {
    for (const Warning& warning : warnings) {
        if (!warning.clash.empty()) return &warning;
    }
    return nullptr;
}

// The order of the procedures decides which of two gets the warning: the later one, naming the
// earlier. MakePreview puts the procedure on the pages last, so a clash with the queue is reported
// for that one.
std::vector<Warning> Warnings(std::span<const WarnedProcedure> procedures, LanguageLevel level,
                              std::optional<std::string_view> moduleText) {
    WarningChecker checker(level, moduleText);
    std::vector<Warning> warnings;
    for (const WarnedProcedure& procedure : procedures) checker.Check(procedure, warnings);
    return warnings;
}

}  // namespace stubsmith
