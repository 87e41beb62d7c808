// Delivery into the code module of the component selected in the environment.
#include "wizard/code_delivery.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/text.h"
#include "environment/guarded_environment.h"
#include "formats/module_text.h"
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
    // The code window shows blanks where the text has tabs. A negative number of blanks,
    // which only a hand-written options file holds, keeps the tabs: taking every tab out
    // would lose the code's indentation without a word.
    if (options.TabSpaces >= 0) {
        ReplaceStringInPlace(code, "\t",
                             std::string(static_cast<std::size_t>(options.TabSpaces), ' '));
    }
    code += kCrLf;
    return code;
}

namespace {

Result<void> Deliver(const std::shared_ptr<VBEnvironment>& environment,
                     const Application& application, const WizardOptions& options,
                     std::string code) {
    if (Result<std::string> name = CodeModuleName(environment); !name.ok()) return name.error();
    // A module holds no more than its limit: the code alone, its tabs as blanks, must fit in
    // it before anything is expanded or written. Counted so that nothing overflows.
    // A tab that is kept counts as its own byte.
    const bool tabsKept = options.TabSpaces < 0;
    const std::size_t blanks = tabsKept ? 1 : static_cast<std::size_t>(options.TabSpaces);
    const std::size_t tabs = static_cast<std::size_t>(std::count(code.begin(), code.end(), '\t'));
    const std::size_t fixed = code.size() - tabs + kCrLf.size();  // all but the blanks
    const bool fits =
        fixed <= kModuleFileLimit && (tabs == 0 || blanks <= (kModuleFileLimit - fixed) / tabs);
    if (!fits) {
        const std::string limit = std::to_string(kModuleFileLimit / kMebibyte) + " MiB";
        if (tabsKept) return Error("the code would be larger than a module may be (" + limit + ")");
        return Error("the code with its tabs as " + std::to_string(blanks) +
                     " blanks would be larger than a module may be (" + limit + ")");
    }
    code = CodeWindowText(std::move(code), options);
    // Code of texts in UTF-8 says so, for the module to take it in its own encoding.
    if (options.TextsInUtf8) code.insert(0, kUtf8CodeMark);

    // The text travels through a file of this insertion's own, which no other run and no
    // other user can name, in the program's directory when one can be made there. It goes
    // when the insertion is over, whatever happened, and with the process if it is killed.
    std::vector<std::filesystem::path> directories;
    for (const std::string& directory : application.TemporaryDirectories()) {
        directories.emplace_back(directory);
    }
    std::error_code ignored;
    std::filesystem::create_directories(directories.front(), ignored);
    Result<PrivateTemporaryFile> file = PrivateTemporaryFile::Create(directories, code);
    if (!file.ok()) return file.error();
    std::string().swap(code);
    // The component is looked up again, not taken from the check above.
    Result<std::shared_ptr<VBProject>> project = environment->ActiveProject();
    if (!project.ok()) return project.error();
    Result<std::shared_ptr<VBComponent>> component = (*project)->SelectedComponent(0);
    if (!component.ok()) return component.error();
    return (*component)->InsertFile(file->Path());
}

}  // namespace

Result<void> DeliverToCodeModule(const std::shared_ptr<VBEnvironment>& environment,
                                 const Application& application, const WizardOptions& options,
                                 std::string code) {
    // No error leaves the delivery: memory that runs out while the text is made ready is one
    // more reason why the code did not go in.
    return GuardCall([&] { return Deliver(environment, application, options, std::move(code)); });
}

}  // namespace stubsmith
