// The procedure reader: the fields of one procedure, and the pages' rules over them.
#include "operations/procedure_reader.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "operations/description_format.h"
#include "system/text_encoding.h"
#include "wizard/pages.h"

namespace stubsmith::walk {

namespace {

// The field that a name used for the same thing elsewhere means ("parameters" for
// parameterText), else the nearest by spelling.
std::string FieldSuggestion(std::string_view key, const std::vector<std::string_view>& names) {
    struct Synonym {
        std::string_view name;
        std::string_view field;
    };
    static constexpr Synonym kSynonyms[] = {
        {"parameters", "parameterText"},
        {"params", "parameterText"},
        {"arguments", "parameterText"},
        {"args", "parameterText"},
        {"variables", "variableText"},
        {"locals", "variableText"},
        {"name", "procName"},
        {"returns", "returnTypeName"},
        {"type", "returnTypeName"},
        {"returnsType", "returnTypeName"},
    };
    for (const Synonym& synonym : kSynonyms) {
        if (EqualsIgnoringCase(key, synonym.name)) {
            return " (did you mean \"" + std::string(synonym.field) + "\"?)";
        }
    }
    return Suggestion(key, names);
}

using PD = ProcedureDescription;

std::vector<std::string_view> ProcedureFieldNames() {
    std::vector<std::string_view> names;
    for (const ProcedureField& field : ProcedureFields()) names.push_back(field.name);
    return names;
}

// A number field: an integer in its range, or one of its names (case-sensitive).
int ReadKind(const Value& value, const Path& path, const ProcedureField& field) {
    if (value.IsString() && !field.names.empty()) {
        const std::string name = value.Utf8();
        if (const std::optional<int> named = NamedValue(field, name)) return *named;
        // "returnType": "Long" means the type's name, which returnTypeName holds.
        if (field.name == "returnType" && Suggestion(name, field.names).empty()) {
            Refuse(value.offset, path,
                   "must be " + AcceptedText(field) + "; the name of a basic type such as " +
                       Quote(name) + " goes in \"returnTypeName\"");
        }
        Refuse(value.offset, path,
               "must be " + AcceptedText(field) + Suggestion(name, field.names));
    }
    const std::optional<std::int64_t> n = Integer(value);
    if (!n || *n < field.minValue || *n > field.maxValue) {
        Refuse(value.offset, path, "must be " + AcceptedText(field));
    }
    return static_cast<int>(*n);
}

void ApplyField(const ProcedureField& field, const Value& value, const Path& path, PD& d,
                const CodePageCharacters* target) {
    switch (field.kind) {
        case FieldKind::kText:
            d.*std::get<std::string PD::*>(field.member) = ReadText(value, path, target);
            break;
        case FieldKind::kTextOrInteger:
            d.*std::get<std::string PD::*>(field.member) = ReadTextOrInteger(value, path, target);
            break;
        case FieldKind::kNumber:
            std::get<NumberSetter>(field.member)(d, ReadKind(value, path, field));
            break;
        case FieldKind::kTruth:
            d.*std::get<bool PD::*>(field.member) = ReadTruth(value, path);
            break;
    }
}

// Reads one procedure's object and checks it as the pages would: first that every field is
// known, then the fields in the order written, then the pages' checks.
class ProcedureReader {
  public:
    ProcedureReader(const Walk& walk, const Value& object, const Path& path,
                    const ProcedureContext& context, ProcedurePlaces& places)
        : walk_(walk), object_(object), path_(path), context_(context), places_(places) {}

    PD Read() {
        if (object_.type != od::json_type::object)
            Refuse(object_.offset, path_, "must be an object");
        static const std::vector<std::string_view> kNames = ProcedureFieldNames();
        places_.object = static_cast<std::uint32_t>(object_.offset);
        PD d = context_.afterLoad;
        // A field that cannot be read is reported after the object's last key, unless a key
        // that is no field comes first: that is the fault of the whole object.
        std::optional<Fault> unreadable;
        od::object object = Take(object_.value.get_object());
        std::string scratch;
        for (auto each : object) {
            od::field field = Take(std::move(each));
            const Member member = TakeMember(walk_, field, scratch);
            const ProcedureField* known = FindProcedureField(member.key);
            if (!known) {
                Refuse(member.keyOffset, path_,
                       "unknown field " + Quote(member.key) + FieldSuggestion(member.key, kNames));
            }
            const std::size_t index = IndexOf(*known);
            if (places_.fields[index] != ProcedurePlaces::kAbsent) throw Malformed{};  // twice
            places_.fields[index] = static_cast<std::uint32_t>(member.value.offset);
            if (unreadable) continue;
            try {
                ApplyField(*known, member.value, Path{&path_, known->name}, d, context_.target);
            } catch (Fault& fault) {
                unreadable = std::move(fault);
            }
        }
        if (unreadable) throw std::move(*unreadable);
        FillAsThePages(d);
        CheckNames(d);
        // The language keeps a member's description on one line of its Attribute statement.
        if (d.description.find_first_of("\r\n") != std::string::npos) {
            Refuse(OffsetOf(Field::kDescription), Path{&path_, "description"},
                   "must be one line: a description cannot hold a line break");
        }
        return d;
    }

  private:
    bool Given(Field field) const {
        return places_.fields[IndexOf(field)] != ProcedurePlaces::kAbsent;
    }

    // Where to point at for a field: its value, else the field it follows from, else the
    // procedure itself.
    std::size_t OffsetOf(Field field) const {
        if (Given(field)) return places_.fields[IndexOf(field)];
        const std::optional<Field> cause = RowOf(field).cause;
        if (cause && Given(*cause)) return places_.fields[IndexOf(*cause)];
        return object_.offset;
    }

    // What the wizard's pages fill in before the user sees them, for the fields the
    // description leaves out: the return type's input as the form loads it, and the labels
    // and the private variable as their pages fill them in on entry, by the same rules.
    void FillAsThePages(PD& d) const {
        if (!Given(Field::kReturnTypeName)) d.returnTypeName = InitialReturnTypeName(d.returnType);
        struct Filled {
            int page;
            bool counts;
        };
        const Filled filled[] = {
            {kPageErrorHandler,
             d.errorHandler == ErrorHandling::kGoTo && !Given(Field::kErrorLabel)},
            {kPageErrorHandler2,
             d.errorHandler2 == ErrorHandling::kGoTo && !Given(Field::kErrorLabel2)},
            {kPagePrivateVariable, d.usePrivateVariable && !Given(Field::kPrivateVariableName)},
        };
        if (std::none_of(std::begin(filled), std::end(filled),
                         [](const Filled& page) { return page.counts; })) {
            return;
        }
        WizardState state;
        state.procedure = std::move(d);
        const TemplateContext context{state.procedure.procName, context_.options.AuthorName,
                                      context_.clock};
        for (const Filled& page : filled) {
            if (page.counts) PreparePage(state, page.page, context_.options, context);
        }
        d = std::move(state.procedure);
    }

    // The checks of the wizard's pages, reported at the field they name.
    void CheckNames(const PD& d) const {
        if (!Given(Field::kProcName)) {
            Refuse(object_.offset, Path{&path_, RowOf(Field::kProcName).key},
                   "missing; every procedure needs a name");
        }
        // The page offers Friend only where the language has it.
        if (d.isFriend && !FriendOffered(LanguageLevelOfOption(context_.options.LanguageLevel))) {
            Refuse(OffsetOf(Field::kIsFriend), Path{&path_, RowOf(Field::kIsFriend).key},
                   "Friend needs the language level 6 or 7 (options.LanguageLevel, or "
                   "--language)");
        }
        const std::optional<PageFault> fault = CheckDescription(d);
        if (!fault) return;
        const FieldRow& row = RowOf(fault->field);
        const Path path{&path_, row.key};
        const std::size_t at = OffsetOf(row.field);
        // A name the page made from a template says so.
        const std::string made =
            Given(row.field) || row.templateOption.empty()
                ? std::string()
                : " (made from options." + std::string(row.templateOption) + ")";
        switch (fault->kind) {
            case PageFault::Kind::kPropertyParameters:
                Refuse(at, path, fault->message);
            case PageFault::Kind::kEmptyName:
                Refuse(at, path, "must not be empty" + made);
            case PageFault::Kind::kInvalidName:
                Refuse(at, path,
                       Quote(context_.target != nullptr ? d.*row.text : Cp1252ToUtf8(d.*row.text)) +
                           " is not a valid identifier" + made);
        }
    }

    const Walk& walk_;
    const Value& object_;
    const Path& path_;
    const ProcedureContext& context_;
    ProcedurePlaces& places_;
};

}  // namespace

ProcedureDescription ReadProcedure(const Walk& walk, const Value& object, const Path& path,
                                   const ProcedureContext& context, ProcedurePlaces& places) {
    return ProcedureReader(walk, object, path, context, places).Read();
}

}  // namespace stubsmith::walk
