// Declare statements for one module.
#include "operations/declare_operations.h"

#include "core/text.h"

namespace stubsmith {

namespace {

// What of the module's already bears `name`, as a warning says it; empty for nothing.
std::string Holder(const ModuleDeclarations& m, const std::string& name) {
    // Kinds are tried in a fixed order (procedures, Declares, variables) and the first match words
    // the warning. Names match without regard to case, as Visual Basic treats them, but the text
    // shows the module's own spelling.
    for (const DeclaredProcedure& p : m.procedures) {
        if (EqualsIgnoringCase(p.name, name)) {
            return "a procedure " + p.name + " (line " + std::to_string(p.First().line) + ")";
        }
    }
    for (const DeclaredExternal& e : m.externals) {
        if (EqualsIgnoringCase(e.name, name)) {
            return "a Declare " + e.name + " (line " + std::to_string(e.line) + ")";
        }
    }
    for (const DeclaredVariable& v : m.variables) {
        if (EqualsIgnoringCase(v.name, name)) {
            return "a variable " + v.name + " (line " + std::to_string(v.line) + ")";
        }
    }
    return {};
}

}  // namespace

DeclarePlan PlanDeclares(std::vector<DeclareRequest> declares, const ModuleDeclarations* target,
                         bool standardModule, LanguageLevel level) {
    DeclarePlan plan;
    std::vector<std::string> written;
    for (DeclareRequest& declare : declares) {
        const std::string what = "Declare " + declare.name;
        // Without a target there is nothing to clash with and no module kind to obey, so a request
        // for Public stays as it is.
        if (target != nullptr) {
            if (const std::string holder = Holder(*target, declare.name); !holder.empty()) {
                plan.warnings.push_back(what + ": not written: the module has " + holder);
                ++plan.clashes;
                // Leaving here keeps the name out of `written`. If the module has Beep and the
                // description asks for Beep and BEEP, both are refused for the module's sake and
                // `clashes` is 2; the second is not called a duplicate.
                continue;
            }
            if (declare.isPublic && !standardModule) {
                plan.warnings.push_back(what +
                                        ": a Declare is Public only in a standard module; "
                                        "written Private");
                declare.isPublic = false;
            }
        }
        // The first of two equal names is written and the later one refused, again without regard
        // to case.
        bool twice = false;
        for (const std::string& name : written) twice |= EqualsIgnoringCase(name, declare.name);
        if (twice) {
            plan.warnings.push_back(what + ": not written: declared twice in the description");
            ++plan.clashes;
            continue;
        }
        written.push_back(declare.name);
        plan.text += DeclareText(declare, level);
    }
    return plan;
}

}  // namespace stubsmith
