// Delivery into the code module of the component selected in the environment.
#include <system_error>

#include "core/text.h"
#include "system/file_io.h"
#include "wizard/wizard_form.h"

namespace stubsmith {

Result<std::string> frmRoutineWiz::CodeModuleName() {
    if (services_.vbInstance == nullptr || !*services_.vbInstance) {
        return Error("no development environment is connected");
    }
    const std::shared_ptr<VBEnvironment> environment = services_.vbInstance->Get();
    Result<std::shared_ptr<VBProject>> project = environment->ActiveProject();
    if (!project.ok()) return project.error();
    Result<std::shared_ptr<VBComponent>> component = (*project)->SelectedComponent(0);
    if (!component.ok()) return component.error();
    Result<std::string> name = (*component)->Name();
    if (!name.ok()) return name.error();
    if (name->empty()) return Error("the selected component has no name");
    // Its code window must be open to receive the text.
    if (!environment->FindWindow(kCodeWindowClass, *name)) {
        return Error("the code window of " + *name + " is not open");
    }
    return name;
}

std::string frmRoutineWiz::GetCodeModuleName() {
    // Every failure of the environment (none connected, no project, nothing selected) gives
    // no name; nothing escapes.
    try {
        Result<std::string> name = CodeModuleName();
        return name.ok() ? *name : "";
    } catch (...) {
        return "";
    }
}

Result<void> frmRoutineWiz::InsertCode(std::string code) {
    if (Result<std::string> name = CodeModuleName(); !name.ok()) return name.error();
    if (services_.application == nullptr) return Error("the program's directory is not known");
    const std::filesystem::path path =
        std::filesystem::path(services_.application->ProgramDirectory()) /
        std::string(kInsertionFileName);
    // The code window shows blanks where the text has tabs.
    const int spaces = std::max<int>(options_.TabSpaces, 0);
    code = stubsmith::ReplaceString(code, "\t", std::string(static_cast<std::size_t>(spaces), ' '));
    code += kCrLf;

    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // Made afresh for this insertion only, readable by its owner alone, never through a link
    // or over a file that someone else put there.
    if (Result<void> written = WriteNewPrivateFile(path, code); !written.ok()) return written;
    std::string().swap(code);
    // The text goes to the clipboard when the insertion fails; a copy of it left behind has
    // no use, so the file goes either way.
    struct RemoveAtEnd {
        const std::filesystem::path& path;
        ~RemoveAtEnd() {
            std::error_code error;
            std::filesystem::remove(path, error);
        }
    } removeAtEnd{path};
    // The component is looked up again, not taken from the check above.
    const std::shared_ptr<VBEnvironment> environment = services_.vbInstance->Get();
    Result<std::shared_ptr<VBProject>> project = environment->ActiveProject();
    if (!project.ok()) return project.error();
    Result<std::shared_ptr<VBComponent>> component = (*project)->SelectedComponent(0);
    if (!component.ok()) return component.error();
    return (*component)->InsertFile(path);
}

bool frmRoutineWiz::InsertIntoCodeModule(std::string code) {
    insertionError_ = Error();
    try {
        Result<void> inserted = InsertCode(std::move(code));
        if (!inserted.ok()) insertionError_ = std::move(inserted.error());
        return inserted.ok();
    } catch (const std::exception& e) {
        insertionError_ = Error(e.what());
        return false;
    } catch (...) {
        insertionError_ = Error("the environment failed");
        return false;
    }
}

}  // namespace stubsmith
