// The reserved words of Visual Basic.
#include "wizard/reserved_words.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/text.h"

namespace stubsmith {

namespace {

// The language's reserved identifiers, in lower case, with the version that brought each:
// statement keywords, marker keywords, operators, special forms, reserved names and types,
// literals, Rem, the words kept for the implementation, and those reserved for the future.
struct Reserved {
    // Has to be lower case: IsReservedWord lowers the name it looks up and compares it with this
    // text as it stands, so an entry with a capital would never match.
    std::string_view word;
    // Compared with the level cast to int: the word is reserved from this number upward. "enum",
    // with 6, is a free name at 4 and a reserved word at 6.
    int since;
};

// Grouped by role and not sorted, since the search uses a sorted copy; a new word can simply join
// its group. Give each word one entry only: std::sort does not keep the order of equal words, so
// with two versions for one word it would be open which of them the search meets.
constexpr std::array kReserved = std::to_array<Reserved>({
    // Statements.
    {"call", 4},
    {"case", 4},
    {"close", 4},
    {"const", 4},
    {"declare", 4},
    {"defbool", 4},
    {"defbyte", 4},
    {"defcur", 4},
    {"defdate", 4},
    {"defdbl", 4},
    {"defint", 4},
    {"deflng", 4},
    {"deflnglng", 7},
    {"deflngptr", 7},
    {"defobj", 4},
    {"defsng", 4},
    {"defstr", 4},
    {"defvar", 4},
    {"dim", 4},
    {"do", 4},
    {"else", 4},
    {"elseif", 4},
    {"end", 4},
    {"endif", 4},
    {"enum", 6},
    {"erase", 4},
    {"event", 6},
    {"exit", 4},
    {"for", 4},
    {"friend", 6},
    {"function", 4},
    {"get", 4},
    {"global", 4},
    {"gosub", 4},
    {"goto", 4},
    {"if", 4},
    {"implements", 6},
    {"input", 4},
    {"let", 4},
    {"lock", 4},
    {"loop", 4},
    {"lset", 4},
    {"next", 4},
    {"on", 4},
    {"open", 4},
    {"option", 4},
    {"print", 4},
    {"private", 4},
    {"public", 4},
    {"put", 4},
    {"raiseevent", 6},
    {"redim", 4},
    {"resume", 4},
    {"return", 4},
    {"rset", 4},
    {"seek", 4},
    {"select", 4},
    {"set", 4},
    {"static", 4},
    {"stop", 4},
    {"sub", 4},
    {"type", 4},
    {"unlock", 4},
    {"wend", 4},
    {"while", 4},
    {"with", 4},
    {"write", 4},
    // Markers.
    {"any", 4},
    {"as", 4},
    {"byref", 4},
    {"byval", 4},
    {"each", 4},
    {"in", 4},
    {"new", 4},
    {"shared", 4},
    {"until", 4},
    {"withevents", 6},
    {"optional", 4},
    {"paramarray", 4},
    {"preserve", 4},
    {"spc", 4},
    {"tab", 4},
    {"then", 4},
    {"to", 4},
    {"ptrsafe", 7},
    // Operators.
    {"addressof", 6},
    {"and", 4},
    {"eqv", 4},
    {"imp", 4},
    {"is", 4},
    {"like", 4},
    {"mod", 4},
    {"not", 4},
    {"or", 4},
    {"typeof", 4},
    {"xor", 4},
    // Special forms and reserved names.
    {"array", 4},
    {"circle", 4},
    {"inputb", 4},
    {"lbound", 4},
    {"scale", 4},
    {"ubound", 4},
    {"abs", 4},
    {"cbool", 4},
    {"cbyte", 4},
    {"ccur", 4},
    {"cdate", 4},
    {"cdbl", 4},
    {"cdec", 4},
    {"cint", 4},
    {"clng", 4},
    {"clnglng", 7},
    {"clngptr", 7},
    {"csng", 4},
    {"cstr", 4},
    {"cvar", 4},
    {"cverr", 4},
    {"date", 4},
    {"debug", 4},
    {"doevents", 4},
    {"fix", 4},
    {"int", 4},
    {"len", 4},
    {"lenb", 4},
    {"me", 4},
    {"pset", 4},
    {"sgn", 4},
    {"string", 4},
    // Types.
    {"boolean", 4},
    {"byte", 4},
    {"currency", 4},
    {"double", 4},
    {"integer", 4},
    {"long", 4},
    {"longlong", 7},
    {"longptr", 7},
    {"single", 4},
    {"variant", 4},
    // Literals, Rem.
    {"true", 4},
    {"false", 4},
    {"nothing", 4},
    {"empty", 4},
    {"null", 4},
    {"rem", 4},
    // Kept for the implementation, and for the future.
    {"attribute", 4},
    {"lineinput", 4},
    {"vb_base", 4},
    {"vb_control", 4},
    {"vb_creatable", 4},
    {"vb_customizable", 4},
    {"vb_description", 4},
    {"vb_exposed", 4},
    {"vb_ext_key", 4},
    {"vb_globalnamespace", 4},
    {"vb_helpid", 4},
    {"vb_invoke_func", 4},
    {"vb_invoke_property", 4},
    {"vb_invoke_propertyput", 4},
    {"vb_invoke_propertyputref", 4},
    {"vb_memberflags", 4},
    {"vb_name", 4},
    {"vb_predeclaredid", 4},
    {"vb_procdata", 4},
    {"vb_templatederived", 4},
    {"vb_usermemid", 4},
    {"vb_vardescription", 4},
    {"vb_varhelpid", 4},
    {"vb_varmemberflags", 4},
    {"vb_varprocdata", 4},
    {"vb_varusermemid", 4},
    {"cdecl", 4},
    {"decimal", 4},
    {"defdec", 4},
});

}  // namespace

// Lowers the name into a buffer on the stack, finds it by binary search and then compares
// versions. The caller takes off type characters and "()" first, as BaseName does for the
// warnings: "Date$" would not match "date".
bool IsReservedWord(std::string_view name, LanguageLevel level) {
    // The size of the buffer and the longest name looked up. The longest word in the table,
    // "vb_invoke_propertyputref", has 24 characters; a word of more than 32 would need a larger
    // limit, or it would never be found.
    constexpr std::size_t kLongest = 32;
    // Has to come before the copy below, which writes name.size() characters into the buffer
    // without a check of its own.
    if (name.empty() || name.size() > kLongest) return false;
    // Every name that a procedure declares is looked up: the words are sorted once.
    static const std::array<Reserved, kReserved.size()> kSorted = [] {
        // A copy, because the constexpr table cannot be sorted in place. The initialiser of a
        // static local runs once, even when several threads call at the same time, and the array
        // is only read afterwards.
        std::array<Reserved, kReserved.size()> sorted = kReserved;
        // The same order by characters that the lower_bound below relies on; change both
        // comparisons together or the search misses words.
        std::sort(sorted.begin(), sorted.end(),
                  [](const Reserved& a, const Reserved& b) { return a.word < b.word; });
        return sorted;
    }();
    // Not initialised: only the first name.size() characters are written, and the view below
    // covers no more than those.
    std::array<char, kLongest> buffer;
    for (std::size_t i = 0; i < name.size(); ++i) buffer[i] = LowerCase1252(name[i]);
    const std::string_view lower(buffer.data(), name.size());
    // Gives the first word that is not less than the name, which need not be the name itself:
    // "ends" lands on "enum".
    const auto found = std::lower_bound(
        kSorted.begin(), kSorted.end(), lower,
        [](const Reserved& reserved, std::string_view word) { return reserved.word < word; });
    // So the word found is compared once more, after the test for the end, which a name such as
    // "zzz" reaches because it sorts behind every word.
    return found != kSorted.end() && found->word == lower &&
           found->since <= static_cast<int>(level);
}

}  // namespace stubsmith
