// Delivery of generated code into the code module of the component selected in the
// environment: which component that is, and the insertion itself, each as a function that
// returns why it could not be done.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "environment/vb_environment.h"
#include "options/wizard_options.h"
#include "system/application.h"

namespace stubsmith {

/// The component whose code window would receive text: the first one selected in the
/// environment's project window, when its code window is open. An error says why there is
/// none (no environment connected, no project, nothing selected, the window closed).
Result<std::string> CodeModuleName(const std::shared_ptr<VBEnvironment>& environment);

/// The text as the code window receives it: every tab as `TabSpaces` blanks (none for 0; a
/// negative number keeps the tabs), and one CR LF after it.
std::string CodeWindowText(std::string code, const WizardOptions& options);

/// Puts `code` into the code module of the component selected in `environment`, when its
/// code window is open: tabs as `TabSpaces` blanks, through a private temporary file of this
/// insertion's own (PrivateTemporaryFile), made in the program's directory when it can be,
/// else in the next of Application::TemporaryDirectories. The component is looked up again
/// for the insertion itself.
Result<void> DeliverToCodeModule(const std::shared_ptr<VBEnvironment>& environment,
                                 const Application& application, const WizardOptions& options,
                                 std::string code);

}  // namespace stubsmith
