// Delivery into the code module of the component selected in the environment.
#include "wizard/code_delivery.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/text.h"
#include "system/file_io.h"

namespace stubsmith {

Result<std::string> CodeModuleName(const std::shared_ptr<VBEnvironment>& environment) {
    if (!environment) return Error("no development environment is connected");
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

std::string CodeWindowText(std::string code, const WizardOptions& options) {
    // The code window shows blanks where the text has tabs.
    const int spaces = std::max<int>(options.TabSpaces, 0);
    ReplaceStringInPlace(code, "\t", std::string(static_cast<std::size_t>(spaces), ' '));
    code += kCrLf;
    return code;
}

Result<void> DeliverToCodeModule(const std::shared_ptr<VBEnvironment>& environment,
                                 const Application& application, const WizardOptions& options,
                                 std::string code) {
    if (Result<std::string> name = CodeModuleName(environment); !name.ok()) return name.error();
    const std::filesystem::path path =
        std::filesystem::path(application.ProgramDirectory()) / std::string(kInsertionFileName);
    code = CodeWindowText(std::move(code), options);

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
    Result<std::shared_ptr<VBProject>> project = environment->ActiveProject();
    if (!project.ok()) return project.error();
    Result<std::shared_ptr<VBComponent>> component = (*project)->SelectedComponent(0);
    if (!component.ok()) return component.error();
    return (*component)->InsertFile(path);
}

}  // namespace stubsmith
