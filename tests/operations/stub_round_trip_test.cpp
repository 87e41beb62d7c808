// The real projects' own implementations and handlers, taken out and written back: each
// declaration the commands write must be the one the project's authors wrote (the same
// member, kind, parameter types, passing and Optional defaults; names may differ).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "environment/disk_environment.h"
#include "environment/project_declarations.h"
#include "formats/module_text.h"
#include "operations/stub_operations.h"
#include "system/file_io.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;

#ifndef STUBSMITH_REAL_VB6_FIXTURES
// Empty when the build names no folder: the file still compiles, and the test finds the path empty
// and skips itself.
#define STUBSMITH_REAL_VB6_FIXTURES ""
#endif

// The lines of a text, without their ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a line break ends with the text. `at` then moves one past the size,
        // which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // Lines ending in CR LF and in LF alone come out the same. A break at the very end adds no
        // empty line: "a\r\n\r\nb\r\n" gives "a", "" and "b".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The first line of a procedure: its block's #If when its declarations stand in the arms.
int FirstLine(const ModuleDeclarations& m, const DeclaredProcedure& p) {
    // True when several declarations share one body and stand deeper in #If blocks than the
    // procedure does. The first branch beyond the procedure's own is the block around the
    // declarations: with one branch for the procedure and two for the declaration, that is
    // `branches[1]`. Starting at the declaration instead would leave the #If line behind without
    // its end.
    if (p.declarations.size() > 1 && p.First().branches.size() > p.branches.size()) {
        return m.blocks[static_cast<std::size_t>(p.First().branches[p.branches.size()].block)].line;
    }
    return p.First().line;
}

// The text without the procedures of `names` (ignoring case).
std::string Without(const std::string& text, const ModuleDeclarations& m,
                    const std::vector<const DeclaredProcedure*>& procedures) {
    std::vector<std::string> lines = Lines(text);
    // Indexed by line number, which starts at 1, so there is one element more than there are lines
    // and the first goes unused.
    std::vector<bool> drop(lines.size() + 1, false);
    for (const DeclaredProcedure* p : procedures) {
        // The end line is dropped too; otherwise a lone End Sub would remain.
        for (int line = FirstLine(m, *p); line <= p->endLine; ++line) drop[line] = true;
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line `i` of the vector has the number `i + 1`. The lines kept all get CR LF, whatever
        // ended them before.
        if (!drop[i + 1]) out += lines[i] + "\r\n";
    }
    return out;
}

// Visual Basic does not tell names apart by case, so `long` and `Long` are one type.
bool SameType(std::string a, std::string b) { return EqualsIgnoringCase(a, b); }

// What differs between the authors' declaration and ours; empty when nothing does.
std::string Difference(const DeclaredProcedure& theirs, const DeclaredProcedure& ours) {
    // Conditional compilation can declare a procedure more than once. The numbers must agree
    // first, because the loop below uses one index for both lists.
    if (theirs.declarations.size() != ours.declarations.size()) {
        return "declared " + std::to_string(ours.declarations.size()) + " times, not " +
               std::to_string(theirs.declarations.size());
    }
    for (std::size_t d = 0; d < theirs.declarations.size(); ++d) {
        const ProcedureDeclaration& t = theirs.declarations[d];
        const ProcedureDeclaration& o = ours.declarations[d];
        const std::string both = "\n  theirs: " + t.text + "\n  ours:   " + o.text;
        // Checked before the parameters are walked, for the same reason: `i` runs over theirs and
        // indexes ours.
        if (t.parameters.size() != o.parameters.size()) return "parameter count" + both;
        for (std::size_t i = 0; i < t.parameters.size(); ++i) {
            const SignatureParameter& a = t.parameters[i];
            const SignatureParameter& b = o.parameters[i];
            // A parameter without a keyword goes by reference in Visual Basic, so `X As Long` and
            // `ByRef X As Long` count as the same; just ByVal stands apart.
            const auto byRef = [](const SignatureParameter& p) {
                return p.passing != Passing::kByVal;
            };
            if (!SameType(EffectiveType(a), EffectiveType(b))) return "parameter type" + both;
            if (byRef(a) != byRef(b)) return "passing" + both;
            if (a.optional != b.optional || a.paramArray != b.paramArray) {
                return "Optional or ParamArray" + both;
            }
            // Defaults are compared as text, not by value: `1` and `1.0` would be reported as
            // different.
            if (a.hasDefault != b.hasDefault ||
                !EqualsIgnoringCase(a.defaultValue, b.defaultValue)) {
                return "Optional default" + both;
            }
        }
        // A Function without a type returns a Variant, so leaving the type out equals writing `As
        // Variant`. For a Sub both sides are empty and agree.
        if (!SameType(t.returnType.empty() ? "Variant" : t.returnType,
                      o.returnType.empty() ? "Variant" : o.returnType) ||
            t.returnsArray != o.returnsArray) {
            return "return type" + both;
        }
    }
    // Differences are returned as soon as they are met, so a caller hears of the first one alone.
    return {};
}

// The first three count procedures compared, the fourth counts Implements lines that had to be
// passed over. Faults are collected rather than failing at once, so one run shows them all.
struct Tally {
    int implementations = 0;
    int withEventsHandlers = 0;
    int controlHandlers = 0;
    int typeLibraryInterfaces = 0;
    std::vector<std::string> faults;
};

// Takes `removed` out of the module, lets `plan` write them back, and compares.
void RoundTrip(
    const ProjectDeclarations& project, const ProjectModule& module,
    const std::vector<const DeclaredProcedure*>& removed,
    const std::function<StubPlan(const ProjectDeclarations&, const ProjectModule&)>& plan,
    int& count, Tally& tally) {
    // More than a shortcut: a handler request without events would ask for default or unhandled
    // events instead of none.
    if (removed.empty()) return;
    const Result<std::string> text = ReadFileBytes(module.file, kModuleFileLimit);
    // Returns from this function alone; the caller goes on with the next module, though the test
    // has failed by then.
    ASSERT_TRUE(text.ok()) << module.file;
    // The line numbers in the declarations hold for the file as it was read, so the text must be
    // the same. Nothing here writes the changed text back to disk.
    const std::string stripped = Without(*text, module.declarations, removed);
    // Changed on a copy, because `removed` points into the declarations of the original, and these
    // are still needed for the comparison. The whole project is copied since planning looks up
    // interfaces and classes in the other modules.
    ProjectDeclarations changed = project;
    ProjectModule* target = nullptr;
    for (ProjectModule& m : changed.modules) {
        // Found by file in the copy. `module` belongs to `project`, so there is a match.
        if (m.file == module.file) target = &m;
    }
    // Read again rather than edited: the planner must see the procedures as missing, and the lines
    // after them have moved.
    target->declarations = ReadModuleDeclarations(stripped);
    const StubPlan written = plan(changed, *target);
    // What was written goes through the same reader as the authors' text, so both sides are
    // compared in the same form, and code that does not read back as a procedure shows up as
    // missing.
    const ModuleDeclarations after =
        ReadModuleDeclarations(InsertIntoModuleText(stripped, written.CodeWindowText()));
    for (const DeclaredProcedure* theirs : removed) {
        // Counted before the lookup, so a procedure that was not written back counts as tried.
        ++count;
        // The kind is needed besides the name: Property Get, Let and Set share one name.
        const DeclaredProcedure* ours = after.FindProcedure(theirs->name, theirs->kind);
        if (ours == nullptr) {
            tally.faults.push_back(module.file.string() + ": " + theirs->name +
                                   " not written back");
            continue;
        }
        if (const std::string why = Difference(*theirs, *ours); !why.empty()) {
            tally.faults.push_back(module.file.string() + ": " + theirs->name + ": " + why);
        }
    }
}

// Walks the projects in a folder and, for one interface or one event source at a time, takes the
// procedures out and has them planned anew. The authors' own code is the expected result, so no
// list of answers has to be kept.
TEST(StubRoundTripTest,
     TheRealProjectsImplementationsAndHandlersAreWrittenBackAsTheirAuthorsWrote) {
    const fs::path fixtures = STUBSMITH_REAL_VB6_FIXTURES;
    if (fixtures.empty() || !fs::is_directory(fixtures)) GTEST_SKIP() << "no " << fixtures;
    test_support::TemporaryDirectory copy;
    // Works on a copy, so whatever opening a project does, the fixtures stay as they are.
    fs::copy(fixtures, copy.path(), fs::copy_options::recursive);
    StubSettings settings;
    settings.options = BuiltInOptions();
    // The choice of body has no effect on the result, since `Difference` looks at declarations
    // alone.
    settings.body = StubBody::kNotImplemented;
    Tally tally;
    std::map<fs::path, bool> seen;  // modules shared by several projects are compared once
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy.path())) {
        if (entry.path().extension() != ".vbp") continue;
        DiskEnvironment environment;
        // A project that cannot be opened is passed over without a fault. The minimum counts at
        // the end keep the test from passing when too many are.
        if (!environment.OpenProject(entry.path()).ok()) continue;
        const ProjectDeclarations project = GatherProject(environment);
        for (const ProjectModule& module : project.modules) {
            // A lookup of a new path adds it as false, so the first project that holds a module is
            // the one it is compared in.
            if (seen[module.file]) continue;
            seen[module.file] = true;
            const ModuleDeclarations& m = module.declarations;
            // Implementations of the interfaces of the project.
            for (const ImplementsLine& line : m.implementsLines) {
                const ProjectModule* interface = project.Find(line.name);
                // The interface is not a class of this project, so there are no declarations to
                // write from; it is only counted.
                if (interface == nullptr) {
                    ++tally.typeLibraryInterfaces;
                    continue;
                }
                std::vector<const DeclaredProcedure*> removed;
                for (const DeclaredProcedure& p : m.procedures) {
                    // The underscore belongs to the prefix: for `IShape`, `IShape_Draw` is taken
                    // and `IShape2_Draw` is not.
                    if (StartsWithIgnoringCase(p.name, LowerCase1252(line.name + "_"))) {
                        removed.push_back(&p);
                    }
                }
                RoundTrip(
                    project, module, removed,
                    [&](const ProjectDeclarations& changed, const ProjectModule& target) {
                        // Just this interface is asked for; the implementations of the others are
                        // still in the module.
                        return PlanImplement(changed, target, {line.name}, settings);
                    },
                    tally.implementations, tally);
            }
            // Handlers of WithEvents variables of the project's classes and of controls.
            const MembersListing listing = ListMembers(project, module, settings);
            for (const ListedEventSource& source : listing.eventSources) {
                if (!source.known || source.source == "module") continue;
                const bool withEvents = source.source == "withevents";
                // The events of a class from outside the project are not declared in it, so these
                // variables are left out of the count.
                if (withEvents && project.Find(source.type) == nullptr) continue;
                std::vector<const DeclaredProcedure*> removed;
                HandlerRequest request;
                request.objects = {source.object};
                for (const ListedMember& event : source.events) {
                    // Events the authors did not handle have no declaration to compare with.
                    if (!event.done) continue;
                    const DeclaredProcedure* p = m.FindProcedure(event.procedure, MemberKind::kSub);
                    removed.push_back(p);
                    // Naming the events keeps the plan to exactly those removed; with objects
                    // alone it would choose for itself.
                    request.events.push_back(event.name);
                }
                RoundTrip(
                    project, module, removed,
                    [&](const ProjectDeclarations& changed, const ProjectModule& target) {
                        return PlanHandlers(changed, target, request, settings);
                    },
                    withEvents ? tally.withEventsHandlers : tally.controlHandlers, tally);
            }
        }
    }
    std::string faults;
    // Joined into one text so that the failure below prints the differences together.
    for (const std::string& fault : tally.faults) faults += fault + "\n";
    EXPECT_TRUE(tally.faults.empty()) << tally.faults.size() << " differences:\n" << faults;
    // The projects' own figures: 70 implementations of ISubclass, 168 interfaces of type
    // libraries, about 30 WithEvents variables of the projects' classes, and forms with handlers.
    EXPECT_GE(tally.implementations, 70);
    EXPECT_GE(tally.typeLibraryInterfaces, 168);
    // Without these minimums the test would also pass if no project were read or no handler
    // recognised, as there would be no faults either.
    EXPECT_GT(tally.withEventsHandlers, 0);
    EXPECT_GT(tally.controlHandlers, 0);
    // Printed on success too, so that a fall in the figures can be seen while they are still above
    // the minimum.
    std::printf(
        "round trip: %d implementations, %d WithEvents handlers, %d control handlers, %d "
        "type-library interfaces\n",
        tally.implementations, tally.withEventsHandlers, tally.controlHandlers,
        tally.typeLibraryInterfaces);
}

}  // namespace
}  // namespace stubsmith
