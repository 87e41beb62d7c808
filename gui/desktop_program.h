// The desktop program's parts as it puts them together: the Qt services, the add-in's server
// registered with a class registry, and the windows of the wizard it serves.
#pragma once

#include "addin/stubsmith_addin.h"
#include "environment/class_registry.h"
#include "gui/form_view.h"
#include "gui/qt_clipboard.h"
#include "gui/qt_help.h"
#include "gui/qt_message_box.h"
#include "gui/qt_preview_scheduler.h"
#include "gui/qt_screen.h"
#include "gui/wizard_window.h"
#include "system/application.h"

namespace stubsmith {

/// Gives the application the program's icon from the artwork.
void SetProgramIcon(const FormViewSettings& settings);

/// Everything the program runs on besides the host: made once, in this order, and torn down
/// in the reverse one. The application must outlive it; it gets the artwork's help topics
/// when it has no help file of its own (one set, or the folder that $STUBSMITH_HELP names).
class DesktopProgram {
  public:
    /// `clock` empty: the system's.
    explicit DesktopProgram(Application& application, ClockFunction clock = {},
                            FormViewSettings settings = {});
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    QtMessageBoxService messages;
    QtClipboard clipboard;
    CurrentViewPopups popups;
    QtHelpService help;
    QtScreen screen;
    QtPreviewScheduler previews;
    ClassRegistry registry;
    StubsmithServer server;
    WizardWindows windows;

  private:
    ProgramServices Services(Application& application, ClockFunction clock);
};

}  // namespace stubsmith
