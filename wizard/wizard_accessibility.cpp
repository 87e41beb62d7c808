// What a screen reader calls the wizard's controls whose captions do not say it.
#include <string>
#include <string_view>
#include <utility>

#include "wizard/wizard_form.h"

namespace stubsmith {

void NameForScreenReaders(WizardControls& c) {
    // The boxes and lists without a caption of their own, by what their page asks for.
    const std::pair<Control*, std::string_view> names[] = {
        {&c.txtProcName, "Procedure name"},
        {&c.fraProcType, "Kind of procedure"},
        {&c.cboLanguage, "Code for"},
        {&c.cboBasicType, "Basic data type"},
        {&c.txtUDT, "User defined type"},
        {&c.cboVBObject, "VB object"},
        {&c.cboClassObject, "Class object"},
        {&c.fraScope, "Scope"},
        {&c.fraSwitches, "Switches"},
        {&c.txtParameters, "Parameters"},
        {&c.txtDescription, "Description"},
        {&c.txtRemark, "Remark"},
        {&c.txtErrorHandlerLabel, "Error handler label"},
        {&c.txtErrorHandlerLabel2, "Error handler label"},
        {&c.txtVariables, "Local variables"},
        {&c.txtPrivateVar, "Private variable name"},
        {&c.txtEnumValues, "Enumerated values"},
        {&c.txtFirstValue, "First value"},
        {&c.txtPreview, "Preview"},
        {&c.splPreview, "Between the preview and the warnings"},
        // "?" reads as a question mark; it is the help.
        {&c.Button(WizardButton::kHelp), "Help"},
    };
    for (const auto& [control, name] : names) control->SetAccessibleName(std::string(name));
    for (int page = 1; page <= 12; ++page) {
        c.Page(page).SetAccessibleName("Step " + std::to_string(page));
    }
}

std::string PromptText(const std::vector<DrawnLine>& lines) {
    std::string text;
    for (const DrawnLine& line : lines) {
        std::string joined;
        for (const TextRun& run : line) joined += run.text;
        while (!joined.empty() && joined.back() == ' ') joined.pop_back();
        if (joined.empty()) continue;
        if (!text.empty()) text += ' ';
        text += joined;
    }
    return text;
}

}  // namespace stubsmith
