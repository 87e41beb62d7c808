// Members, implement, handlers and encapsulate: what the project dictates, as stubs.
#include "operations/stub_operations.h"

#include <algorithm>
#include <cctype>

#include "core/identifier.h"
#include "core/text.h"
#include "formats/module_text.h"
#include "generator/event_tables.h"
#include "system/text_encoding.h"
#include "wizard/code_delivery.h"
#include "wizard/finish.h"

namespace stubsmith {

namespace {

// Kinds without a word of their own read as "Sub", so the switch answers for each value. This
// overload is for procedures the module has already, as ClashOf names them in its message.
std::string_view KindWord(MemberKind kind) {
    switch (kind) {
        case MemberKind::kFunction:
            return "Function";
        case MemberKind::kPropertyGet:
            return "Property Get";
        case MemberKind::kPropertyLet:
            return "Property Let";
        case MemberKind::kPropertySet:
            return "Property Set";
        default:
            return "Sub";
    }
}

// Besides being shown in listings, the word is the second half of the entries in
// StubPlan::procedures, such as "Count Property Get". Take compares those entries to find a stub
// written already, so two kinds sharing one word would make it drop the second as a duplicate.
std::string_view KindWord(StubKind kind) {
    switch (kind) {
        case StubKind::kFunction:
            return "Function";
        case StubKind::kPropertyGet:
            return "Property Get";
        case StubKind::kPropertyLet:
            return "Property Let";
        case StubKind::kPropertySet:
            return "Property Set";
        default:
            return "Sub";
    }
}

// Turns the kind of a stub into the kind FindProcedure looks for, so that a Property Let that is
// missing is not taken as present because the module has the Property Get of that name.
MemberKind MemberKindOf(StubKind kind) {
    switch (kind) {
        case StubKind::kFunction:
            return MemberKind::kFunction;
        case StubKind::kPropertyGet:
            return MemberKind::kPropertyGet;
        case StubKind::kPropertyLet:
            return MemberKind::kPropertyLet;
        case StubKind::kPropertySet:
            return MemberKind::kPropertySet;
        default:
            return MemberKind::kSub;
    }
}

// The way back from MemberKindOf for the kinds of InterfaceCandidates. A member kind with no case
// here becomes a Sub stub.
StubKind StubKindOf(MemberKind kind) {
    switch (kind) {
        case MemberKind::kFunction:
            return StubKind::kFunction;
        case MemberKind::kPropertyGet:
            return StubKind::kPropertyGet;
        case MemberKind::kPropertyLet:
            return StubKind::kPropertyLet;
        case MemberKind::kPropertySet:
            return StubKind::kPropertySet;
        default:
            return StubKind::kSub;
    }
}

// The last part of a dotted name: "Project1.cFoo" -> "cFoo".
std::string_view LastPart(std::string_view name) {
    // The last dot decides, so "A.B.C" gives "C". The result is a view into the argument and must
    // not outlive the string behind it.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// Whether a value of `type` is an object: no basic type, and no Type or Enum of the project.
bool IsObjectType(const ProjectDeclarations& project, std::string_view type) {
    // No type at all is no object here; the callers that build properties put "Variant" in its
    // place before they ask.
    if (type.empty() || IsBasicTypeName(type)) return false;
    const std::string_view name = LastPart(type);
    for (const ProjectModule& module : project.modules) {
        for (const DeclaredType& t : module.declarations.types) {
            if (EqualsIgnoringCase(t.name, name)) return false;
        }
        for (const std::string& e : module.declarations.enums) {
            if (EqualsIgnoringCase(e, name)) return false;
        }
    }
    // A name that is neither basic nor declared as a Type or Enum in the project counts as an
    // object, so a class from a library needs no entry anywhere to get a Property Set.
    return true;
}

// Two parameters are one as the language compares an implementation with its interface:
// names aside, the same type, passing, Optional (with its default) and ParamArray.
bool SameParameter(const SignatureParameter& a, const SignatureParameter& b) {
    // A parameter that says nothing is passed ByRef in the language, so whatever is not ByVal is
    // folded into ByRef: "x As Long" and "ByRef x As Long" are the same.
    const auto passing = [](const SignatureParameter& p) {
        return p.passing == Passing::kByVal ? Passing::kByVal : Passing::kByRef;
    };
    // Defaults are compared as text without regard to case, not by value: "&HFF" equals "&hff",
    // but "1" differs from "1.0". A parameter without a default gives the empty string.
    const auto defaultOf = [](const SignatureParameter& p) {
        return p.hasDefault ? LowerCase1252(p.defaultValue) : std::string();
    };
    return EqualsIgnoringCase(EffectiveType(a), EffectiveType(b)) && passing(a) == passing(b) &&
           a.optional == b.optional && a.paramArray == b.paramArray && defaultOf(a) == defaultOf(b);
}

// Position matters, since an implementation must repeat the parameters in order. The sizes are
// compared first, which also keeps b[i] within bounds.
bool SameParameters(const std::vector<SignatureParameter>& a,
                    const std::vector<SignatureParameter>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameParameter(a[i], b[i])) return false;
    }
    return true;
}

// A form made for comparing, not for showing: no type and "Variant" both give "variant", and a
// function returning an array of Long gives "long()", which differs from "long".
std::string ReturnOf(const std::string& type, bool array) {
    return LowerCase1252(type.empty() ? "Variant" : type) + (array ? "()" : "");
}

// The declaration lines of a procedure of the module, as a warning shows them.
std::string Shown(const DeclaredProcedure& p) {
    // A procedure declared in several branches of an #If has several declarations; they are joined
    // by " / " so that the warning shows them on one line.
    std::string text;
    for (const ProcedureDeclaration& d : p.declarations) {
        if (!text.empty()) text += " / ";
        text += d.text;
    }
    return text;
}

// One stub that an operation may write, with the lines that stand around it.
struct Candidate {
    // What ListMembers hands out. It is moved from there, so a candidate is used up once it has
    // been listed.
    ListedMember listed;
    // What Take passes to MakeStubTexts. Its arms must hold at least one entry, because
    // CompareWithModule reads the first.
    StubRequest request;
    std::string before;  // conditional lines around the whole stub
    std::string after;
    // False when the stub cannot be written, with the reason in listed.note, which Take turns into
    // a warning. It says nothing of listed.done, which Take looks at first.
    bool writable = true;
    // A Public field that becomes Private under another name, so that the property can take
    // its name: the variable of this name is no clash.
    std::string renamedField;
};

// Whether a stub of this name and kind would clash with what the module declares already.
std::string ClashOf(const ModuleDeclarations& m, const StubRequest& request,
                    std::string_view renamedField = {}) {
    // Names are compared without case, as the language does: a variable "count" stands in the way
    // of a Sub "Count".
    const auto same = [&](std::string_view name) { return EqualsIgnoringCase(name, request.name); };
    // Get, Let and Set of one property share a name by design, so a property stub must not be
    // refused because of its sisters. A Sub or Function of that name still clashes.
    const bool property = request.kind == StubKind::kPropertyGet ||
                          request.kind == StubKind::kPropertyLet ||
                          request.kind == StubKind::kPropertySet;
    for (const DeclaredProcedure& p : m.procedures) {
        if (!same(p.name)) continue;
        const bool otherProperty = p.kind == MemberKind::kPropertyGet ||
                                   p.kind == MemberKind::kPropertyLet ||
                                   p.kind == MemberKind::kPropertySet;
        if (property && otherProperty) continue;  // the other procedures of a property
        return "the module has " + std::string(KindWord(p.kind)) + " " + p.name + " at line " +
               std::to_string(p.First().line);
    }
    // A variable blocks the name unless it is the field about to be renamed: for Public Count,
    // which becomes m_Count, the property Count may be written although the variable Count is
    // still in the text that was read.
    for (const DeclaredVariable& v : m.variables) {
        if (same(v.name) && !EqualsIgnoringCase(v.name, renamedField)) {
            return "the module has the variable " + v.name + " at line " + std::to_string(v.line);
        }
    }
    for (const DeclaredExternal& e : m.externals) {
        if (same(e.name)) {
            return "the module has the Declare " + e.name + " at line " + std::to_string(e.line);
        }
    }
    for (const DeclaredEvent& e : m.events) {
        if (same(e.name)) {
            return "the module has the event " + e.name + " at line " + std::to_string(e.line);
        }
    }
    // An empty text means that the name is free. Otherwise the first clash found is the one told,
    // with procedures looked at before variables, Declares and events.
    return {};
}

// The arms of the declaration lines of `p`, a member of `m` declared in the branches of one
// block; false with the reason in `why` when they cannot stand above one body.
bool ArmsOf(const ModuleDeclarations& m, const DeclaredProcedure& p, StubRequest& request,
            std::string& why) {
    // A single declaration needs no condition of its own, so its arm has an empty condition line.
    // Blocks that stand around the member as a whole are written by Surroundings.
    if (p.declarations.size() == 1) {
        const ProcedureDeclaration& d = p.First();
        request.arms.push_back({{}, d.parameters, d.returnType, d.returnsArray});
        return true;
    }
    // The branches in p.branches surround the whole member. What tells its declarations apart is
    // the branch at the next depth: with none around the member, depth is 0 and d.branches[0]
    // names the arm that a declaration stands in.
    const std::size_t depth = p.branches.size();
    int block = -1;
    for (const ProcedureDeclaration& d : p.declarations) {
        if (d.branches.size() <= depth) {
            why = "declared both inside and outside an #If";
            return false;
        }
        const Branch& b = d.branches[depth];
        // The declarations must be arms of one and the same block, since the stub repeats one
        // block above its body. -1 stands for no block seen yet.
        if (block >= 0 && b.block != block) {
            why = "declared in the branches of more than one #If";
            return false;
        }
        block = b.block;
        // The arm takes the condition line as the interface wrote it, along with the signature
        // declared under it, so that the implementation changes its signature under the same
        // conditions.
        request.arms.push_back({m.blocks[static_cast<std::size_t>(b.block)].armLines.at(
                                    static_cast<std::size_t>(b.arm)),
                                d.parameters, d.returnType, d.returnsArray});
    }
    // Relies on p having declarations: a single one has returned above, and two or more have set
    // block by now.
    const ConditionalBlock& b = m.blocks[static_cast<std::size_t>(block)];
    // One body under declarations in every branch: each branch must declare it once, or a
    // branch would compile a body without its declaration.
    if (!b.hasElse || request.arms.size() != b.armLines.size()) {
        why = "declared in some branches of the #If at line " + std::to_string(b.line) +
              " but not in all of them";
        return false;
    }
    // The closing line goes between the last declaration and the body, so the conditions cover the
    // declarations while the body is shared.
    request.endCondition = b.endLine;
    return true;
}

// The conditional lines around a whole member that stands in the first branches of blocks.
bool Surroundings(const ModuleDeclarations& m, const std::vector<Branch>& branches,
                  Candidate& candidate, std::string& why) {
    // The branches run from the outer block to the inner one. Opening lines are appended and
    // closing lines are put in front, which nests them: for A around B the stub gets "#If A", "#If
    // B", its text, the end of B, then the end of A.
    for (const Branch& branch : branches) {
        const ConditionalBlock& b = m.blocks[static_cast<std::size_t>(branch.block)];
        // Only a first arm can be copied alone: an #ElseIf or #Else line cannot open a block, and
        // its meaning depends on the arms before it. Lines added for outer blocks may remain in
        // the candidate on failure; the callers then mark it as not writable, so Take leaves them
        // unused.
        if (branch.arm != 0) {
            why = "declared only in the " + b.armLines.at(static_cast<std::size_t>(branch.arm)) +
                  " branch of the #If at line " + std::to_string(b.line);
            return false;
        }
        candidate.before += b.armLines[0] + std::string(kCrLf);
        candidate.after = b.endLine + std::string(kCrLf) + candidate.after;
    }
    return true;
}

// Marks a candidate done when the module has its procedure, and notes a different signature.
void CompareWithModule(const ModuleDeclarations& target, Candidate& c) {
    // Looked up by name and kind. When nothing is found the candidate stays as it was, to be
    // written if it is writable.
    const DeclaredProcedure* existing =
        target.FindProcedure(c.request.name, MemberKindOf(c.request.kind));
    if (existing == nullptr) return;
    // Done even when the signatures differ: a second procedure of this name and kind could not
    // stand beside the first, so the difference is told in the note instead of being written.
    c.listed.done = true;
    // One declaration stands for each side: the first in the module and the first arm of the stub.
    // Later arms of an #If are not compared.
    const ProcedureDeclaration& have = existing->First();
    const StubArm& want = c.request.arms.front();
    // Only these two kinds return a value. For the others a return type has no meaning, and
    // comparing it could report a difference that is none.
    const bool returns =
        c.request.kind == StubKind::kFunction || c.request.kind == StubKind::kPropertyGet;
    if (!SameParameters(have.parameters, want.parameters) ||
        (returns && ReturnOf(have.returnType, have.returnsArray) !=
                        ReturnOf(want.returnType, want.returnsArray))) {
        c.listed.note = "implemented with a different signature: the module has \"" +
                        Shown(*existing) + "\" at line " + std::to_string(have.line) +
                        ", the declaration is \"" + StubDeclarationText(c.request) + "\"";
    }
}

// The kind and the declaration are worked out from the request before it is moved into the
// candidate; in the other order they would be read from an emptied request.
Candidate MakeCandidate(std::string name, std::string procedure, StubRequest request) {
    Candidate c;
    c.listed.name = std::move(name);
    c.listed.procedure = std::move(procedure);
    c.listed.kind = std::string(KindWord(request.kind));
    c.listed.declaration = StubDeclarationText(request);
    c.request = std::move(request);
    return c;
}

// The stubs of one interface of the project, for `target`.
std::vector<Candidate> InterfaceCandidates(const ProjectDeclarations& project,
                                           const ProjectModule& target,
                                           const ProjectModule& interface,
                                           const std::string& prefix) {
    // The order of the result is the order of the stubs in the plan: first the procedures as the
    // interface declares them, then the properties for its variables.
    std::vector<Candidate> out;
    const ModuleDeclarations& m = interface.declarations;
    for (const DeclaredProcedure& p : m.procedures) {
        // A private helper of the class is no part of what it offers as an interface, so it needs
        // no stub.
        if (!IsPublicScope(p.Scope())) continue;
        StubRequest request;
        request.kind = StubKindOf(p.kind);
        // The language ties an implementation to its interface by this name: member Load of IStore
        // is implemented as IStore_Load. The prefix is the name as the Implements line has it.
        request.name = prefix + "_" + p.name;
        std::string why;
        Candidate c;
        const bool armed = ArmsOf(m, p, request, why);
        // A Property Set deals in objects by its nature; for other kinds the first arm's return
        // type decides. ArmsOf can fail before it has added an arm, hence the test for an empty
        // list.
        request.objectValue =
            p.kind == MemberKind::kPropertySet ||
            (!request.arms.empty() && IsObjectType(project, request.arms.front().returnType));
        // ArmsOf may have failed halfway and left some arms behind. They are replaced by the first
        // declaration without a condition, so that the listing has a line to show and
        // CompareWithModule has an arm to compare.
        if (!armed)
            request.arms.assign(
                1, {{}, p.First().parameters, p.First().returnType, p.First().returnsArray});
        c = MakeCandidate(p.name, request.name, request);
        // Surroundings is asked only after ArmsOf succeeded, so the reason in `why` is the one of
        // whichever step failed. It writes into the candidate, which must therefore be made before
        // it.
        if (!armed || !Surroundings(m, p.branches, c, why)) {
            c.writable = false;
            c.listed.note = why;
        }
        // The underscore is what parts the interface from the member in IStore_Load. This reason
        // replaces one about #If branches, as no change to the branches would help.
        if (p.name.find('_') != std::string::npos) {
            c.writable = false;
            c.listed.note = "its name has an underscore: the language cannot implement it";
        }
        // Compared last, and also for members that cannot be written: one the module implements by
        // hand counts as done, and a note on a different signature replaces the earlier note.
        CompareWithModule(target.declarations, c);
        out.push_back(std::move(c));
    }
    // A Public variable is a property of the interface: Get and Let, Get and Set for an
    // object, all three for a Variant.
    for (const DeclaredVariable& v : m.variables) {
        // A procedure that states no scope is Public, but a variable under Dim is Private to its
        // module. The unsaid scope is therefore dropped here on top of the test of IsPublicScope.
        if (!IsPublicScope(v.scope) || v.scope == DeclaredScope::kUnsaid) continue;
        std::string type = v.type;
        // A type character stands for a type where no As clause is given: Count% is an Integer.
        // With neither, the variable is a Variant.
        if (type.empty() && v.suffix != 0) type = std::string(TypeOfTypeCharacter(v.suffix));
        if (type.empty()) type = "Variant";
        const bool variant = EqualsIgnoringCase(type, "Variant");
        // New and WithEvents are possible for objects only, so they settle the question without
        // looking up the type.
        const bool object = v.isNew || v.withEvents || IsObjectType(project, type);
        std::vector<StubKind> kinds = {StubKind::kPropertyGet};
        if (!object) kinds.push_back(StubKind::kPropertyLet);
        if (object || variant) kinds.push_back(StubKind::kPropertySet);
        for (StubKind kind : kinds) {
            StubRequest request;
            request.kind = kind;
            request.name = prefix + "_" + v.name;
            request.objectValue = object;
            // The value being assigned, as the last and only parameter of Let and Set. Its name is
            // free, since SameParameter leaves names out of the comparison.
            SignatureParameter rhs;
            rhs.passing = Passing::kByVal;
            rhs.name = "RHS";
            rhs.type = type;
            // A Get has no parameter and returns the type; a Let or Set takes the value and
            // returns nothing. For a Long variable Size of IBox that is IBox_Size() As Long and
            // IBox_Size(ByVal RHS As Long).
            request.arms.push_back({{},
                                    kind == StubKind::kPropertyGet
                                        ? std::vector<SignatureParameter>{}
                                        : std::vector<SignatureParameter>{rhs},
                                    kind == StubKind::kPropertyGet ? type : std::string(),
                                    false});
            Candidate c = MakeCandidate(v.name, request.name, request);
            std::string why;
            // The first reason that applies is kept. Surroundings comes last because it is the
            // step that adds lines to the candidate, which make sense only when nothing else
            // stands in the way.
            if (!v.dimensions.empty()) {
                c.writable = false;
                c.listed.note = "an array variable: no property can stand for it";
            } else if (v.name.find('_') != std::string::npos) {
                c.writable = false;
                c.listed.note = "its name has an underscore: the language cannot implement it";
            } else if (!Surroundings(m, v.branches, c, why)) {
                c.writable = false;
                c.listed.note = why;
            }
            CompareWithModule(target.declarations, c);
            out.push_back(std::move(c));
        }
    }
    return out;
}

// Candidates for the handlers of one event source.
struct Source {
    ListedEventSource listed;
    std::vector<Candidate> candidates;
};

// The shape that event handlers share: a Sub with one arm, no condition and no return value. The
// procedure name must already be joined from object and event.
StubRequest HandlerStub(const std::string& procedure, std::vector<SignatureParameter> parameters) {
    StubRequest request;
    request.kind = StubKind::kSub;
    request.name = procedure;
    request.arms.push_back({{}, std::move(parameters), {}, false});
    return request;
}

// Adds the events of a table to a source.
void AddTableEvents(Source& source, const EventTable& table, const ModuleDeclarations& target) {
    // Set even if the table holds no events: `known` tells whether the type was recognised, and
    // PlanHandlers warns about a source where it is false.
    source.listed.known = true;
    // A default event set earlier is kept, so a second table adds its events without changing
    // which one is the default.
    if (source.listed.defaultEvent.empty()) source.listed.defaultEvent = table.defaultEvent;
    for (const EventEntry& entry : table.events) {
        std::vector<SignatureParameter> parameters = ReadParameterList(entry.parameters);
        // The handlers of a control array receive the index of the control before the event's own
        // parameters: Click() becomes Click(Index As Integer), and KeyPress(KeyAscii As Integer)
        // gets Index in front of KeyAscii.
        if (source.listed.controlArray) {
            SignatureParameter index;
            index.name = "Index";
            index.type = "Integer";
            parameters.insert(parameters.begin(), index);
        }
        const std::string procedure = source.listed.object + "_" + std::string(entry.name);
        Candidate c = MakeCandidate(std::string(entry.name), procedure,
                                    HandlerStub(procedure, std::move(parameters)));
        // Marks a handler that the module has already, so that Take does not write it again, and
        // notes one whose parameters differ from the event's.
        CompareWithModule(target, c);
        source.candidates.push_back(std::move(c));
    }
}

// Adds the events a class of the project declares.
void AddClassEvents(Source& source, const ProjectModule& cls, const ModuleDeclarations& target) {
    // No default event is set here, because a class does not name one. EventSources chooses one
    // for a user control; elsewhere it stays empty, which PlanHandlers reads as taking all the
    // events.
    source.listed.known = true;
    for (const DeclaredEvent& event : cls.declarations.events) {
        std::vector<SignatureParameter> parameters = event.parameters;
        // As with the events of a table, a control array puts its index first; the copy of the
        // parameters keeps the class's own declaration unchanged.
        if (source.listed.controlArray) {
            SignatureParameter index;
            index.name = "Index";
            index.type = "Integer";
            parameters.insert(parameters.begin(), index);
        }
        const std::string procedure = source.listed.object + "_" + event.name;
        Candidate c =
            MakeCandidate(event.name, procedure, HandlerStub(procedure, std::move(parameters)));
        CompareWithModule(target, c);
        source.candidates.push_back(std::move(c));
    }
}

// The host class of a class module: a document module's by its VB_Base, else the one named.
std::string DocumentClass(const ModuleDeclarations& m, const StubSettings& settings) {
    // Lower case on both sides, so that the hexadecimal digits match however the module writes
    // them. What VB_Base says goes before the object type in the settings.
    const std::string base = LowerCase1252(m.base);
    if (base.find("{00020819-") != std::string::npos) return "Workbook";
    if (base.find("{00020820-") != std::string::npos) return "Worksheet";
    if (base.find("{00020906-") != std::string::npos ||
        base.find("thisdocument") != std::string::npos) {
        return "Document";
    }
    // The name is returned in the spelling of this list, not the user's: "workbook" gives
    // "Workbook", which is then the key of the event table and the first half of the handler
    // names.
    for (std::string_view known : {"Workbook", "Worksheet", "Document"}) {
        if (EqualsIgnoringCase(settings.objectType, known)) return std::string(known);
    }
    // Empty means that no document class is recognised. EventSources then takes the events of a
    // plain class and warns if VB_Base names something else.
    return {};
}

// Whether a VB_Base names the plain class that Office gives every class module of a project
// ("0{FCFB3D2A-A0FA-1068-A738-08002B3371B5}"), not a document's host class.
bool IsPlainClassBase(std::string_view base) {
    // Looked for inside the text, as the attribute has characters around the identifier, and in
    // lower case on both sides.
    return LowerCase1252(base).find("{fcfb3d2a-a0fa-1068-a738-08002b3371b5}") != std::string::npos;
}

// The full name is tried first and the part after the last dot second, so "Project1.cFoo" is found
// as cFoo. The result points into the project, which must outlive it, and is null for a type from
// elsewhere.
const ProjectModule* ProjectClass(const ProjectDeclarations& project, std::string_view type) {
    const ProjectModule* found = project.Find(type);
    if (found == nullptr) found = project.Find(LastPart(type));
    return found;
}

// ListMembers and PlanHandlers both work from this list, so what is listed is what can be planned.
// The order counts: the module's own object, its controls, then its WithEvents variables, and
// PlanHandlers takes the first source whose name matches.
std::vector<Source> EventSources(const ProjectDeclarations& project, const ProjectModule& target,
                                 const StubSettings& settings, std::vector<std::string>& warnings) {
    std::vector<Source> sources;
    const ModuleDeclarations& m = target.declarations;
    // The module's own object.
    {
        Source own;
        own.listed.source = "module";
        std::string table;
        // The object is named after the kind of module, not after the module: the load handler of
        // a form called frmMain is Form_Load. A kind without a case leaves `table` empty and adds
        // no source of its own.
        switch (m.kind) {
            case ModuleKind::kForm:
                table = "Form";
                break;
            case ModuleKind::kMdiForm:
                table = "MDIForm";
                break;
            case ModuleKind::kUserForm:
                table = "UserForm";
                break;
            case ModuleKind::kUserControl:
                table = "UserControl";
                break;
            case ModuleKind::kPropertyPage:
                table = "PropertyPage";
                break;
            case ModuleKind::kUserDocument:
                table = "UserDocument";
                break;
            case ModuleKind::kClass:
                table = DocumentClass(m, settings);
                if (table.empty()) {
                    // Office writes the class of every class module as VB_Base too.
                    if (!m.base.empty() && !IsPlainClassBase(m.base)) {
                        warnings.push_back(target.name +
                                           " is a document module of an unknown "
                                           "host class (VB_Base \"" +
                                           m.base +
                                           "\"); --object-type Workbook|Worksheet|Document "
                                           "names it");
                    }
                    // The fallback for a class that is no known document: it still has the events
                    // of a plain class, even after the warning.
                    table = "Class";
                }
                break;
            default:
                break;
        }
        if (!table.empty()) {
            own.listed.object = table;
            own.listed.type = table;
            // The result of FindEventTable is used without a test, so each name that the switch
            // can give must have a table. A new case here needs its table in the generator too.
            AddTableEvents(own, *FindEventTable(table), m);
            sources.push_back(std::move(own));
        }
    }
    // The controls of its header, a control array once.
    for (const FormControl& control : m.controls) {
        // The elements of a control array stand in the header under one name, and the first stands
        // for them all. Only sources of kind "control" are compared, so the module's own object
        // does not hide a control of the same name.
        const auto known = std::find_if(sources.begin(), sources.end(), [&](const Source& s) {
            return s.listed.source == "control" &&
                   EqualsIgnoringCase(s.listed.object, control.name);
        });
        if (known != sources.end()) continue;
        Source source;
        source.listed.object = control.name;
        source.listed.type = control.type;
        source.listed.source = "control";
        // One element with an index is enough to make the name an array. The whole list is
        // searched because `source` is built once for the name, not once per element.
        for (const FormControl& other : m.controls) {
            if (EqualsIgnoringCase(other.name, control.name) && other.index) {
                source.listed.controlArray = true;
            }
        }
        // The tables go before the project's classes, and a class of the project counts only if it
        // is a user control, since nothing else can be placed on a form under its type.
        if (const EventTable* table = FindEventTable(control.type)) {
            AddTableEvents(source, *table, m);
        } else if (const ProjectModule* own = ProjectClass(project, control.type);
                   own != nullptr && own->declarations.kind == ModuleKind::kUserControl) {
            // A user control of the project: its own events and its container's.
            AddClassEvents(source, *own, m);
            AddTableEvents(source, *FindEventTable("Extender"), m);
            // AddTableEvents has filled in the default of the Extender table. It is dropped for
            // the first event the control declares; a control that declares none keeps no default.
            source.listed.defaultEvent.clear();
            if (!own->declarations.events.empty()) {
                source.listed.defaultEvent = own->declarations.events.front().name;
            }
        }
        // Added even when its type was not recognised. A request for it can then be answered with
        // the type whose events are not known, instead of a claim that there is no such control.
        sources.push_back(std::move(source));
    }
    // A UserForm's controls are in its binary file, not in its text: one named with its
    // MSForms type is a source.
    // WithEvents variables.
    for (const DeclaredVariable& v : m.variables) {
        if (!v.withEvents) continue;
        Source source;
        source.listed.object = v.name;
        source.listed.type = v.type;
        source.listed.source = "withevents";
        // A class of the project goes before a table entry of the same name. The "VB." form comes
        // last, for a type written without its library: CommandButton is tried as
        // VB.CommandButton.
        if (const ProjectModule* cls = ProjectClass(project, v.type); cls != nullptr) {
            AddClassEvents(source, *cls, m);
        } else if (const EventTable* table = FindEventTable(v.type)) {
            AddTableEvents(source, *table, m);
            // A WithEvents variable is left without a default event, unlike a control of the same
            // type, so PlanHandlers takes all its events when none is named.
            source.listed.defaultEvent.clear();
        } else if (const EventTable* vb = FindEventTable("VB." + v.type)) {
            AddTableEvents(source, *vb, m);
            source.listed.defaultEvent.clear();
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

// The candidates of a UserForm control named on the command line with its MSForms type.
std::optional<Source> NamedMsFormsControl(const std::string& object, const StubSettings& settings,
                                          const ModuleDeclarations& m) {
    // Nothing is returned unless the settings name an MSForms type, and the caller then asks for
    // one. The name of the control is taken as typed, because the text of the module cannot
    // confirm it.
    const EventTable* table = FindEventTable(settings.objectType, true);
    if (table == nullptr || !std::string_view(table->type).starts_with("MSForms.")) {
        return std::nullopt;
    }
    Source source;
    source.listed.object = object;
    source.listed.type = std::string(table->type);
    source.listed.source = "control";
    AddTableEvents(source, *table, m);
    return source;
}

// One field with the property procedures that could stand for it. The candidates share the field's
// note, so a reason against the field holds against each of them.
struct FieldCandidate {
    ListedField listed;
    std::vector<Candidate> candidates;
};

// The type a property has to declare for this variable: Name$ gives String, a bare Name gives
// Variant, and "String * 20" gives String because a parameter or return value cannot have a fixed
// length.
std::string TypeOfVariable(const DeclaredVariable& v) {
    std::string type = v.type;
    if (type.empty() && v.suffix != 0) type = std::string(TypeOfTypeCharacter(v.suffix));
    if (type.empty()) return "Variant";
    // A fixed-length string is a String to a property.
    if (StartsWithIgnoringCase(type, "string") && type.find('*') != std::string::npos) {
        return "String";
    }
    return type;
}

// The name a Public field takes when it becomes Private: the template's for its property.
std::string PrivateNameOf(const std::string& property, const StubSettings& settings) {
    // With the template "m_%P" the property Count gets the field m_Count. A template that yields
    // no valid identifier is passed over for the "m_" form, so that the rename does not produce a
    // declaration that cannot compile.
    std::string name = ReplaceString(settings.options.PrivatePropTemplate, "%P", property);
    return IsIdentifier(name) ? name : "m_" + property;
}

// Serves both plain fields and members of a Private Type. For a member `field` is the full
// expression, such as "this.Count", and no settings are passed, as nothing is renamed then.
// Exactly one entry is added to `out` per call, which FieldCandidates relies on.
void AddField(const ProjectDeclarations& project, const ModuleDeclarations& m,
              const DeclaredVariable& v, const std::string& field, const std::string& property,
              bool isPublic, std::vector<FieldCandidate>& out,
              const StubSettings* settings = nullptr) {
    FieldCandidate f;
    const std::string type = TypeOfVariable(v);
    const bool variant = EqualsIgnoringCase(type, "Variant");
    const bool object = v.isNew || IsObjectType(project, type);
    f.listed.field = field;
    f.listed.type = type;
    f.listed.property = property;
    f.listed.access = variant ? "Let and Set" : object ? "Set" : "Let";
    f.listed.isPublic = isPublic;
    f.listed.line = v.line;
    // Any one of the three is enough. PlanEncapsulate passes over such a field when no fields are
    // named, so running it again does not add to properties written by hand.
    f.listed.hasProperty = m.FindProcedure(property, MemberKind::kPropertyGet) != nullptr ||
                           m.FindProcedure(property, MemberKind::kPropertyLet) != nullptr ||
                           m.FindProcedure(property, MemberKind::kPropertySet) != nullptr;
    // A Public field is made Private under the template's name, and its property takes the
    // name the field had: what used the field now uses the property.
    std::string backing = field;
    if (isPublic && settings != nullptr) {
        backing = PrivateNameOf(property, *settings);
        f.listed.renamedTo = backing;
        // Each note set from here on makes the field unwritable further down. Inside an #If the
        // same field may be declared in several branches, and a rename of one line would miss the
        // others.
        if (!v.branches.empty()) {
            f.listed.note = "a Public field inside #If: make it Private by hand";
        } else if (!EqualsIgnoringCase(backing, field)) {
            // The new Private name must be free among variables and procedures, or the renamed
            // module would declare it twice. For Public Count with the template "m_%P", an
            // existing m_Count blocks the change.
            for (const DeclaredVariable& other : m.variables) {
                if (EqualsIgnoringCase(other.name, backing)) {
                    f.listed.note = "a Public field whose Private name " + backing +
                                    " the module has already (line " + std::to_string(other.line) +
                                    ")";
                }
            }
            for (const DeclaredProcedure& p : m.procedures) {
                if (EqualsIgnoringCase(p.name, backing)) {
                    f.listed.note = "a Public field whose Private name " + backing +
                                    " the module has already (line " +
                                    std::to_string(p.First().line) + ")";
                }
            }
        }
    }
    // Replaces a note about the rename, since an array is refused whatever its name or scope.
    if (!v.dimensions.empty()) f.listed.note = "an array: no property can stand for it";
    std::vector<StubKind> kinds = {StubKind::kPropertyGet};
    if (!object) kinds.push_back(StubKind::kPropertyLet);
    if (object || variant) kinds.push_back(StubKind::kPropertySet);
    // Get comes first, then Let or Set or both: a Long field has Get and Let, an object Get and
    // Set, a Variant all three. The setters take the value ByVal as newValue.
    for (StubKind kind : kinds) {
        StubRequest request;
        request.kind = kind;
        request.name = property;
        request.isPublic = true;
        request.objectValue = object;
        // The body of the property works on this name. For a renamed field it is the new Private
        // name, which exists only once the rename has been applied as well, so stub and rename
        // belong together.
        request.field = backing;
        request.variantField = variant;
        SignatureParameter value;
        value.passing = Passing::kByVal;
        value.name = "newValue";
        value.type = type;
        request.arms.push_back({{},
                                kind == StubKind::kPropertyGet
                                    ? std::vector<SignatureParameter>{}
                                    : std::vector<SignatureParameter>{value},
                                kind == StubKind::kPropertyGet ? type : std::string(),
                                false});
        Candidate c = MakeCandidate(property, property, request);
        // Only the presence of the procedure counts here. The signature is not compared as for
        // interfaces and events, because nothing outside dictates how a property of the module's
        // own must look.
        c.listed.done = m.FindProcedure(property, MemberKindOf(kind)) != nullptr;
        // Read after the notes above are complete: an empty note is what makes the candidate
        // writable.
        c.writable = f.listed.note.empty();
        c.listed.note = f.listed.note;
        // Lets ClashOf accept the variable that still has the property's name. Without it the
        // property of a Public field would be refused because of the very field it replaces.
        if (isPublic) c.renamedField = field;
        f.candidates.push_back(std::move(c));
    }
    out.push_back(std::move(f));
}

std::vector<FieldCandidate> FieldCandidates(const ProjectDeclarations& project,
                                            const ProjectModule& target,
                                            const StubSettings& settings) {
    std::vector<FieldCandidate> out;
    const ModuleDeclarations& m = target.declarations;
    for (const DeclaredVariable& v : m.variables) {
        // An object declared WithEvents is a source of events, handled by EventSources, and gets
        // no property.
        if (v.withEvents) continue;
        const bool isPublic =
            v.scope == DeclaredScope::kPublic || v.scope == DeclaredScope::kGlobal;
        // Looks for a Type declared in this same module. Without a match the variable is treated
        // as a plain field further down.
        const auto type = std::find_if(m.types.begin(), m.types.end(), [&](const DeclaredType& t) {
            return EqualsIgnoringCase(t.name, v.type);
        });
        // For "Private this As TState" with a member Count, the field is "this.Count" and the
        // property Count. A Public variable or an array of the Type is no such holder and is
        // treated as a plain field.
        if (type != m.types.end() && !isPublic && v.dimensions.empty()) {
            // The Private Type ... this pattern: a property for each member.
            for (const DeclaredVariable& member : type->members) {
                AddField(project, m, member, v.name + "." + member.name, member.name, false, out);
                // The member carries the line where the Type declares it; the listing points at
                // the variable instead. This works on the entry AddField has just added.
                out.back().listed.line = v.line;
            }
            continue;
        }
        // A Public field's property keeps the field's own name.
        AddField(
            project, m, v, v.name,
            isPublic ? v.name : PropertyNameOfField(v.name, settings.options.PrivatePropTemplate),
            isPublic, out, &settings);
    }
    return out;
}

// Adds a candidate to a plan, refusing what would clash and what is written already.
void Take(const ModuleDeclarations& target, const Candidate& c, const StubSettings& settings,
          StubPlan& plan) {
    // The order of the tests matters: what exists is settled first, then what cannot be written,
    // then what the plan has, and last what clashes. Done without a note returns silently; callers
    // that want to mention it add their own note beforehand.
    if (c.listed.done) {
        if (!c.listed.note.empty())
            plan.warnings.push_back(c.listed.procedure + ": " + c.listed.note);
        return;
    }
    if (!c.writable) {
        plan.warnings.push_back(c.listed.procedure + ": not written: " + c.listed.note);
        return;
    }
    // Asking twice for the same object or event must not give two procedures. The kind is part of
    // the key, so "Count Property Get" does not keep out "Count Property Let".
    for (const std::string& name : plan.procedures) {
        if (EqualsIgnoringCase(name, c.request.name + " " + std::string(KindWord(c.request.kind))))
            return;
    }
    // Clashes are counted apart from the other refusals, which leave a warning alone. Only a
    // Public field brings a renamedField; for other candidates it is empty and excuses no
    // variable.
    if (const std::string clash = ClashOf(target, c.request, c.renamedField); !clash.empty()) {
        plan.warnings.push_back(c.listed.procedure + ": not written: " + clash);
        ++plan.clashes;
        return;
    }
    ProcedureTexts texts = MakeStubTexts(c.request, settings.skeleton, settings.options,
                                         settings.body, settings.clock);
    // Surroundings fills both texts together, so testing `before` is enough. The added lines move
    // the body within the text, so the length measured without them is reset to 0.
    if (!c.before.empty()) {
        texts.procedureText = c.before + texts.procedureText + c.after;
        texts.bodyLength = 0;
    }
    // Both lists grow together, so the entry at one index of `procedures` names the text at the
    // same index of `texts`. Later calls of Take read this list to detect repeats.
    plan.procedures.push_back(c.request.name + " " + std::string(KindWord(c.request.kind)));
    plan.texts.push_back(std::move(texts));
}

}  // namespace

// Goes through the wizard's own accumulator, in the order of the plan, so that stubs reach a code
// window in the same form as a procedure the wizard delivers there.
std::string StubPlan::CodeWindowText() const {
    SourceAccumulator accumulator;
    for (const ProcedureTexts& t : texts) accumulator.Append(t);
    return accumulator.DeliveryText(FinishMode::kPlain, Destination::kCodeWindow);
}

// The reverse of PrivateNameOf where the template matches, with common prefixes as a second try.
// AddField uses the result as the property's name for fields that are not Public.
std::string PropertyNameOfField(std::string_view field, std::string_view privatePropTemplate) {
    const std::size_t at = privatePropTemplate.find("%P");
    if (at != std::string_view::npos) {
        const std::string_view prefix = privatePropTemplate.substr(0, at);
        const std::string_view suffix = privatePropTemplate.substr(at + 2);
        // The size must be greater than prefix and suffix together, so that something is left to
        // name the property: with "m_%P" the field "m_" does not match. The prefix is compared
        // without case, as is the suffix.
        if (field.size() > prefix.size() + suffix.size() &&
            StartsWithIgnoringCase(field, LowerCase1252(prefix)) &&
            EqualsIgnoringCase(field.substr(field.size() - suffix.size()), suffix)) {
            // Cuts out what stood for %P: from "m_Count" with the prefix "m_" and no suffix it
            // takes 7 - 2 - 0 = 5 characters from position 2, "Count".
            return std::string(
                field.substr(prefix.size(), field.size() - prefix.size() - suffix.size()));
        }
    }
    // A prefix of lower-case letters before an underscore or an upper-case letter.
    std::size_t i = 0;
    while (i < field.size() && std::islower(static_cast<unsigned char>(field[i]))) ++i;
    // At most three letters count as a prefix: "lngCount" and "m_Count" give "Count", while
    // "userName" has four lower-case letters first and stays whole. A field of lower-case letters
    // alone has nothing after them and stays whole too.
    if (i > 0 && i < field.size() && i <= 3) {
        if (field[i] == '_' && i + 1 < field.size()) return std::string(field.substr(i + 1));
        if (std::isupper(static_cast<unsigned char>(field[i]))) return std::string(field.substr(i));
    }
    // A single leading underscore is dropped, "_count" to "count", unless it is the whole name.
    if (field.size() > 1 && field[0] == '_') return std::string(field.substr(1));
    // The property would then have the name of its field. For a field that stays as it is, ClashOf
    // finds the variable and Take refuses the stub with a warning.
    return std::string(field);
}

// Runs the same candidate functions as the planning operations but writes nothing: the listed
// halves are moved out and the stub requests are dropped.
MembersListing ListMembers(const ProjectDeclarations& project, const ProjectModule& target,
                           const StubSettings& settings) {
    MembersListing listing;
    listing.component = target.name;
    for (const ImplementsLine& line : target.declarations.implementsLines) {
        ListedInterface listed;
        listed.name = line.name;
        listed.line = line.line;
        const ProjectModule* interface = project.Find(line.name);
        // An interface that is not in the project is still listed, without members, so that the
        // reader sees which Implements line could not be followed.
        listed.inProject = interface != nullptr;
        if (interface != nullptr) {
            for (Candidate& c : InterfaceCandidates(project, target, *interface, line.name)) {
                listed.members.push_back(std::move(c.listed));
            }
        }
        listing.interfaces.push_back(std::move(listed));
    }
    for (Source& source : EventSources(project, target, settings, listing.warnings)) {
        for (Candidate& c : source.candidates) source.listed.events.push_back(std::move(c.listed));
        listing.eventSources.push_back(std::move(source.listed));
    }
    for (FieldCandidate& f : FieldCandidates(project, target, settings)) {
        listing.fields.push_back(std::move(f.listed));
    }
    return listing;
}

// An empty list of interfaces means all that the module implements. The stubs follow the order of
// the Implements lines, not the order in which the interfaces were asked for.
StubPlan PlanImplement(const ProjectDeclarations& project, const ProjectModule& target,
                       const std::vector<std::string>& interfaces, const StubSettings& settings) {
    StubPlan plan;
    for (const std::string& wanted : interfaces) {
        // A name without its Implements line gives a warning and no stubs, as the second loop goes
        // over the lines of the module only. The remaining names are still planned.
        const bool implemented = std::any_of(
            target.declarations.implementsLines.begin(), target.declarations.implementsLines.end(),
            [&](const ImplementsLine& line) { return EqualsIgnoringCase(line.name, wanted); });
        if (!implemented) {
            plan.warnings.push_back(target.name + " has no \"Implements " + wanted + "\" line");
        }
    }
    for (const ImplementsLine& line : target.declarations.implementsLines) {
        if (!interfaces.empty() &&
            std::none_of(interfaces.begin(), interfaces.end(),
                         [&](const std::string& n) { return EqualsIgnoringCase(n, line.name); })) {
            continue;
        }
        const ProjectModule* interface = project.Find(line.name);
        if (interface == nullptr) {
            // A note and not a warning: the line is valid, but without the class in the project
            // its members are not known here.
            plan.notes.push_back("Implements " + line.name + " (line " + std::to_string(line.line) +
                                 "): not a class of the project; interfaces of type libraries "
                                 "are not implemented here");
            continue;
        }
        for (const Candidate& c : InterfaceCandidates(project, target, *interface, line.name)) {
            Take(target.declarations, c, settings, plan);
        }
    }
    return plan;
}

// First chooses the sources, then the events of each. An object or event that is not found leaves
// a warning and the rest goes on, so a plan may be partly filled.
StubPlan PlanHandlers(const ProjectDeclarations& project, const ProjectModule& target,
                      const HandlerRequest& request, const StubSettings& settings) {
    StubPlan plan;
    std::vector<Source> sources = EventSources(project, target, settings, plan.warnings);
    std::vector<const Source*> chosen;
    std::vector<Source> named;
    // `chosen` keeps pointers into this vector. At most one control is added per requested object,
    // so the reserved room suffices; if the vector had to grow, the pointers taken before would
    // dangle. `sources` likewise must not change from here on.
    named.reserve(request.objects.size());
    for (const std::string& object : request.objects) {
        const auto found = std::find_if(sources.begin(), sources.end(), [&](const Source& s) {
            return EqualsIgnoringCase(s.listed.object, object);
        });
        if (found != sources.end()) {
            chosen.push_back(&*found);
            continue;
        }
        // Only a UserForm gets this second try, as its controls are missing from the text. The one
        // type in the settings is applied to each name not found, so the objects of one request
        // have to share it.
        if (target.declarations.kind == ModuleKind::kUserForm) {
            if (std::optional<Source> control =
                    NamedMsFormsControl(object, settings, target.declarations)) {
                named.push_back(std::move(*control));
                chosen.push_back(&named.back());
                continue;
            }
            plan.warnings.push_back(object +
                                    ": a UserForm's controls are not in its text; "
                                    "--object-type names the MSForms type of the control "
                                    "(CommandButton, TextBox ...)");
            continue;
        }
        plan.warnings.push_back(object + ": " + target.name +
                                " has no control, WithEvents variable or object of this name");
    }
    if (request.objects.empty()) {
        for (const Source& s : sources) chosen.push_back(&s);
    }
    for (const Source* source : chosen) {
        const ListedEventSource& s = source->listed;
        // A source without a table or class has no candidates. Without this warning the request
        // would end with neither a stub nor a reason.
        if (!s.known) {
            plan.warnings.push_back(s.object + " (" + s.type +
                                    "): its events are not known: it is no class of the project "
                                    "and not in the tables of the language's own controls");
            continue;
        }
        if (!request.events.empty()) {
            for (const std::string& event : request.events) {
                const auto c = std::find_if(
                    source->candidates.begin(), source->candidates.end(),
                    [&](const Candidate& k) { return EqualsIgnoringCase(k.listed.name, event); });
                if (c == source->candidates.end()) {
                    plan.warnings.push_back(s.object + " (" + s.type + ") has no event " + event);
                    continue;
                }
                // Take passes over a finished handler in silence, so a user who named the event is
                // told here. One with a different signature has a note, which Take reports as a
                // warning.
                if (c->listed.done && c->listed.note.empty()) {
                    plan.notes.push_back(c->listed.procedure + " is there already");
                }
                Take(target.declarations, *c, settings, plan);
            }
            continue;
        }
        // Without named events only the default one is taken, as for a control whose table says
        // Click. A source that has no default, such as a WithEvents variable, gives all its
        // events.
        const bool every = request.allEvents || s.defaultEvent.empty();
        for (const Candidate& c : source->candidates) {
            if (!every && !EqualsIgnoringCase(c.listed.name, s.defaultEvent)) continue;
            // When every event is taken, the ones already there are passed over without a note;
            // the note is for a single default event that would otherwise leave an empty plan
            // unexplained.
            if (!every && c.listed.done && c.listed.note.empty()) {
                plan.notes.push_back(c.listed.procedure + " is there already");
            }
            Take(target.declarations, c, settings, plan);
        }
    }
    return plan;
}

// Plans the properties and the renames that go with them. The order is that of the declarations in
// the module, whatever the order of the requested names.
StubPlan PlanEncapsulate(const ProjectDeclarations& project, const ProjectModule& target,
                         const EncapsulateRequest& request, const StubSettings& settings) {
    StubPlan plan;
    std::vector<FieldCandidate> fields = FieldCandidates(project, target, settings);
    for (const std::string& wanted : request.fields) {
        const bool known = std::any_of(fields.begin(), fields.end(), [&](const FieldCandidate& f) {
            return EqualsIgnoringCase(f.listed.field, wanted);
        });
        if (!known) plan.warnings.push_back(target.name + " has no module-level field " + wanted);
    }
    for (const FieldCandidate& f : fields) {
        // Without names, fields that are Public, have a property or carry a note are left out
        // quietly. A field that is named goes on to Take in spite of them, which then writes it or
        // warns why not.
        const bool asked =
            request.fields.empty()
                ? !f.listed.isPublic && !f.listed.hasProperty && f.listed.note.empty()
                : std::any_of(
                      request.fields.begin(), request.fields.end(),
                      [&](const std::string& n) { return EqualsIgnoringCase(n, f.listed.field); });
        if (!asked) continue;
        const std::size_t written = plan.texts.size();
        for (const Candidate& c : f.candidates) {
            const bool reads = c.request.kind == StubKind::kPropertyGet;
            // Read-only keeps the Get alone, write-only the Let and Set. With both set nothing
            // passes, since each shuts out the other half.
            if ((request.readOnly && !reads) || (request.writeOnly && reads)) continue;
            Take(target.declarations, c, settings, plan);
        }
        // The field gives way to its property only when the property is written.
        if (f.listed.isPublic && plan.texts.size() > written) {
            // The line goes along so that RenameLines can tell whether the module still has the
            // field where it was read.
            plan.renames.push_back({f.listed.field, f.listed.renamedTo, f.listed.line});
        }
    }
    return plan;
}

namespace {

// Where a line's comment starts: its apostrophe outside a string; npos for none. The bytes
// looked at are ASCII, so the place is the same in every encoding a module is kept in.
std::size_t CommentStart(std::string_view content) {
    // A doubled quote inside a string flips the flag twice and changes nothing, so in `s = "it's
    // ""so""" ' note` the apostrophe of "it's" is passed over and the one before "note" is found.
    bool inString = false;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '"') inString = !inString;
        if (!inString && content[i] == '\'') return i;
    }
    return std::string_view::npos;
}

// The declaration of one variable of a statement, as the language's editor writes it.
std::string VariableText(std::string_view scope, const DeclaredVariable& v, std::string_view name) {
    // Writes for example "Private Total As Long", "Public Size%" or "Private Items As New
    // Collection". The name is given apart from the variable, so that a renamed field keeps its
    // type character, dimensions and type.
    std::string text = std::string(scope) + " " + std::string(name);
    if (v.suffix != 0) text += v.suffix;
    text += v.dimensions;
    if (!v.type.empty()) text += std::string(" As ") + (v.isNew ? "New " : "") + v.type;
    return text;
}

}  // namespace

// Computes the new lines without changing the module. One field that cannot be renamed fails the
// whole call, so the caller never gets a part of the renames. A result may hold fewer replacements
// than renames, since fields on one line share one.
Result<std::vector<LineReplacement>> RenameLines(std::string_view module,
                                                 const std::vector<FieldRename>& renames) {
    const ModuleDeclarations m = ReadModuleDeclarations(module);
    std::vector<LineReplacement> out;
    // Each line found once: two fields of one statement share its replacement.
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    while (pos < module.size()) {
        starts.push_back(pos);
        pos = LineAt(module, pos).end;
    }
    for (const FieldRename& rename : renames) {
        const auto v =
            std::find_if(m.variables.begin(), m.variables.end(), [&](const DeclaredVariable& each) {
                return EqualsIgnoringCase(each.name, rename.field) && IsPublicScope(each.scope);
            });
        // The renames were planned on an earlier reading. If the field has moved or gone, the line
        // number points at other code, so the call stops with an error and does not guess.
        if (v == m.variables.end() || v->line != rename.line) {
            return Error("the module changed since it was read: the Public field " + rename.field +
                         " is no longer at line " + std::to_string(rename.line));
        }
        // The loop below renames the other requested fields of a line together with the first. A
        // second replacement of the same line would conflict with it.
        if (std::any_of(out.begin(), out.end(), [&](const LineReplacement& r) {
                return r.line == static_cast<std::size_t>(v->line);
            })) {
            continue;
        }
        const std::size_t index = static_cast<std::size_t>(v->line - 1);
        if (index >= starts.size())
            return Error("the module has no line " + std::to_string(v->line));
        const TextLine line = LineAt(module, starts[index]);
        const std::string_view content = LineContent(module, line);
        // The statement must be this line alone: no continuation, no other statement.
        const std::size_t commentAt = CommentStart(content);
        bool inString = false;
        bool shared = false;
        for (std::size_t i = 0; i < content.size() && i < commentAt; ++i) {
            if (content[i] == '"') inString = !inString;
            // A colon outside a string parts two statements on one line. The replacement is built
            // from the variables alone, so the other statement would be lost.
            if (!inString) shared |= content[i] == ':';
        }
        const std::string_view code = TrimBlanks(content.substr(0, commentAt));
        // A trailing underscore continues the statement on the next line, which a replacement of
        // this line would leave behind as a fragment.
        if (shared || code.ends_with(" _") || code == "_") {
            return Error("the declaration of " + rename.field + " (line " +
                         std::to_string(v->line) +
                         ") shares its line or goes on over the next: give it a line of its own "
                         "first");
        }
        // The first word, such as Public or Global, is kept for the variables of the statement
        // that are not renamed, so their scope does not change.
        const std::string_view scope = code.substr(0, code.find(' '));
        LineReplacement replacement;
        replacement.line = static_cast<std::size_t>(v->line);
        // The old text goes along, so that the edit can hold it against the line it is about to
        // replace.
        replacement.expected = std::string(content);
        // A statement of several variables is split: one line each, in their order.
        for (const DeclaredVariable& each : m.variables) {
            if (each.line != v->line) continue;
            // With a renamed to m_a, "Public a As Long, b As String" becomes "Private m_a As Long"
            // and "Public b As String". Splitting is needed because one statement has one scope
            // for all its variables.
            const auto renamed =
                std::find_if(renames.begin(), renames.end(), [&](const FieldRename& r) {
                    return EqualsIgnoringCase(r.field, each.name) && r.line == each.line;
                });
            replacement.lines.push_back(renamed != renames.end()
                                            ? VariableText("Private", each, renamed->newName)
                                            : VariableText(scope, each, each.name));
        }
        // Each new line gets the indent of the old one, and a comment goes to the last of them, so
        // it is kept once however many lines the statement becomes.
        const std::size_t lead = content.find_first_not_of(" \t");
        const std::string indent(content.substr(0, lead == std::string_view::npos ? 0 : lead));
        for (std::string& text : replacement.lines) text = indent + text;
        if (commentAt != std::string_view::npos && !replacement.lines.empty()) {
            replacement.lines.back() += " " + std::string(content.substr(commentAt));
        }
        out.push_back(std::move(replacement));
    }
    return out;
}

ModuleEditor StubPlanEditor(const StubPlan& plan, const WizardOptions& options) {
    // The renames and the finished code are copied into the function, so it can be called after
    // the plan and the options are gone. Nothing is read from the module until it runs.
    return [renames = plan.renames, code = plan.texts.empty()
                                               ? std::string()
                                               : CodeWindowText(plan.CodeWindowText(), options)](
               std::string_view current, const ModuleEncoder& encode) -> Result<PlacedEdit> {
        // The new code is encoded before anything else. If the module's encoding cannot hold it,
        // the edit fails here with the module untouched.
        Result<std::string> inserted = encode(code);
        if (!inserted.ok()) return inserted.error();
        // The lines are found in the module as it is now, read as the core reads it.
        const bool utf8 = IsUtf8ModuleText(current);
        // RenameLines works on Windows-1252, so a UTF-8 module is converted for it, with
        // characters that have no place there replaced. This copy serves for finding and building
        // lines; the edit itself is made on `current`.
        const std::string core = utf8 ? Utf8ToCp1252Replacing(current) : std::string(current);
        Result<std::vector<LineReplacement>> replacements = RenameLines(core, renames);
        if (!replacements.ok()) return replacements.error();
        for (LineReplacement& r : *replacements) {
            // The same line is sought in both texts by counting, as places in bytes differ: an "é"
            // before the line takes two bytes in UTF-8 and one in Windows-1252. This relies on the
            // conversion keeping the line breaks.
            std::size_t pos = 0;
            std::size_t corePos = 0;
            for (std::size_t n = 1; n < r.line; ++n) {
                pos = LineAt(current, pos).end;
                corePos = LineAt(core, corePos).end;
            }
            // RenameLines filled this from the converted copy. The edit runs on the module's own
            // bytes, so the expected text must be those bytes.
            r.expected = std::string(LineContent(current, LineAt(current, pos)));
            // The comment goes over as its bytes are: the core's reading of it may have lost
            // characters that Windows-1252 lacks.
            const std::string_view coreLine = LineContent(core, LineAt(core, corePos));
            const std::size_t coreComment = CommentStart(coreLine);
            const std::size_t comment = CommentStart(r.expected);
            std::string tail;
            if (coreComment != std::string_view::npos && comment != std::string_view::npos &&
                !r.lines.empty() && r.lines.back().ends_with(coreLine.substr(coreComment))) {
                // Cuts the converted comment off the last new line by its length in the copy, and
                // keeps the original from the module in `tail`. If the line does not end in that
                // comment, it is left alone and encoded whole.
                r.lines.back().resize(r.lines.back().size() - (coreLine.size() - coreComment));
                tail = r.expected.substr(comment);
            }
            // Only the text built here is encoded. The comment already has the module's encoding
            // and is joined on afterwards; encoding it again would garble characters beyond ASCII.
            for (std::string& line : r.lines) {
                Result<std::string> encoded = encode(line);
                if (!encoded.ok()) return encoded.error();
                line = std::move(*encoded);
            }
            if (!r.lines.empty()) r.lines.back() += tail;
        }
        // Renamed lines and new code go into one edit, so a property is not placed without the
        // rename of the field whose name it takes.
        return EditModuleText(current, *replacements, *inserted, false);
    };
}

}  // namespace stubsmith
