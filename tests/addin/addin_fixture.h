// The add-in under test on a real project: a program directory, a Windows directory and a
// copy of the Inventory project in temporary folders, the program's services held in memory
// and scripted, and its server registered with a class registry.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "addin/stubsmith_addin.h"
#include "environment/class_registry.h"
#include "system/clipboard.h"
#include "system/help.h"
#include "system/message_box.h"
#include "system/screen.h"
#include "tests/support/scripted_popup_menu.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_application.h"
#include "tests/support/test_services.h"
#include "toolkit/menu.h"

namespace stubsmith::test_support {

/// The fixture project: Inventory.vbp with a form, a module and a class, written with
/// Windows paths in other cases than the files on disk.
inline std::filesystem::path InventoryFixture() {
    return std::filesystem::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory";
}

class AddInWorld {
  public:
    AddInWorld()
        : application_(ApplicationWith({{"STUBSMITH_HOME", home.path().string()},
                                        {"STUBSMITH_WINDIR", windows.path().string()},
                                        {"STUBSMITH_AUTHOR", "Ann"}})),
          server_(Services()) {
        std::filesystem::copy(InventoryFixture(), project.path(),
                              std::filesystem::copy_options::recursive);
        server_.Register(registry);
    }

    ProgramServices Services() {
        ProgramServices services;
        services.application = &application_;
        services.messages = &messages;
        services.clipboard = &clipboard;
        services.popups = &popups;
        services.help = &help;
        services.screen = &screen;
        services.clock = [] { return LocalTime{1997, 2, 3, 9, 5, 59}; };
        return services;
    }

    std::filesystem::path Ini() const { return windows / "VB.INI"; }
    std::filesystem::path Vbp() const { return project / "Inventory.vbp"; }
    std::filesystem::path Module1() const { return project / "Modules" / "Module1.bas"; }
    std::filesystem::path Temporary() const { return home / "SBW-TEMP.$$$"; }

    StubsmithServer& Server() { return server_; }
    Application& App() { return application_; }

    TemporaryDirectory home;
    TemporaryDirectory windows;
    TemporaryDirectory project;
    ScriptedMessageBoxService messages;
    MemoryClipboard clipboard;
    ScriptedPopupMenuService popups;
    RecordingHelpService help;
    FixedScreen screen;
    ClassRegistry registry;

  private:
    Application application_;
    StubsmithServer server_;
};

/// Types `text` into `box` over what it holds, as the user does.
inline void TypeInto(frmRoutineWiz& wizard, TextBox& box, std::string_view text) {
    ASSERT_TRUE(wizard.Window().SetFocus(box)) << box.DisplayName();
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    if (!box.Text().empty()) wizard.Window().PressKey(KeyStroke::Key(keys::kDelete));
    wizard.Window().Type(text);
}

/// Fills the wizard with a Function `name` As Long and goes on to the last page.
inline void FillFunction(frmRoutineWiz& wizard, std::string_view name) {
    WizardControls& c = wizard.Controls();
    TypeInto(wizard, c.txtProcName, name);
    c.optProcType(1).Click();
    c.cmdWizard(3).Click();
    c.optReturnType(0).Click();
    c.cboBasicType.Choose(1);  // Long
    for (int guard = 0; wizard.State().currentPage != 12 && guard < 20; ++guard) {
        c.cmdWizard(3).Click();
    }
    ASSERT_EQ(wizard.State().currentPage, 12);
}

}  // namespace stubsmith::test_support
