// Delivery into the code module of the component selected in the environment.
#include <system_error>

#include "core/text.h"
#include "platform/file_io.h"
#include "wizard/wizard_form.h"

namespace stubsmith {

std::string frmRoutineWiz::GetCodeModuleName() {
    // Every failure of the environment (none connected, no project, nothing selected) gives
    // no name; nothing escapes.
    try {
        if (services_.vbInstance == nullptr || !*services_.vbInstance) return "";
        const std::shared_ptr<VBEnvironment> environment = services_.vbInstance->Get();
        const Result<std::shared_ptr<VBProject>> project = environment->ActiveProject();
        if (!project.ok()) return "";
        const Result<std::shared_ptr<VBComponent>> component = (*project)->SelectedComponent(0);
        if (!component.ok()) return "";
        const Result<std::string> name = (*component)->Name();
        if (!name.ok() || name->empty()) return "";
        // Its code window must be open to receive the text.
        return environment->FindWindow(kCodeWindowClass, *name) ? *name : "";
    } catch (...) {
        return "";
    }
}

bool frmRoutineWiz::InsertIntoCodeModule(std::string code) {
    try {
        if (GetCodeModuleName().empty() || services_.application == nullptr) return false;
        const std::filesystem::path path =
            std::filesystem::path(services_.application->ProgramDirectory()) /
            std::string(kInsertionFileName);
        // The code window shows blanks where the text has tabs.
        const int spaces = std::max<int>(options_.TabSpaces, 0);
        code = stubsmith::ReplaceString(code, "\t",
                                        std::string(static_cast<std::size_t>(spaces), ' '));
        code += kCrLf;

        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        // Made afresh for this insertion only, readable by its owner alone, never through a
        // link or over a file that someone else put there.
        if (!WriteNewPrivateFile(path, code).ok()) return false;
        const auto removeFile = [&path] {
            std::error_code error;
            std::filesystem::remove(path, error);
        };
        // The component is looked up again, not taken from the check above.
        const std::shared_ptr<VBEnvironment> environment = services_.vbInstance->Get();
        const Result<std::shared_ptr<VBProject>> project = environment->ActiveProject();
        if (!project.ok()) {
            removeFile();
            return false;
        }
        const Result<std::shared_ptr<VBComponent>> component = (*project)->SelectedComponent(0);
        if (!component.ok() || !(*component)->InsertFile(path).ok()) {
            // The text goes to the clipboard instead; a copy of it has no use left here.
            removeFile();
            return false;
        }
        removeFile();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace stubsmith
