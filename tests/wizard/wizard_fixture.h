// The wizard form under test: its services held in memory and scripted, a program directory
// of its own, and a driver that fills the pages from a description as a user would.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "environment/memory_environment.h"
#include "options/options_file.h"
#include "system/clipboard.h"
#include "system/help.h"
#include "system/message_box.h"
#include "system/screen.h"
#include "tests/support/scripted_popup_menu.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_application.h"
#include "tests/support/test_services.h"
#include "toolkit/menu.h"
#include "wizard/wizard_binding.h"
#include "wizard/wizard_form.h"

namespace stubsmith::test_support {

/// The form with scripted services. The program directory is a temporary one, where an
/// options file can be written before the form loads.
class WizardHarness {
  public:
    explicit WizardHarness(std::map<std::string, std::string> environment = {})
        : application_(ApplicationWith(WithHome(std::move(environment), home_.path().string()))) {}

    /// Writes the options file the form reads at load.
    void WriteOptions(const WizardOptions& options) {
        WriteBytes(home_.path() / "SBW.INI", WriteOptionsText(options));
    }

    /// Makes the form (once) with these services.
    frmRoutineWiz& Wizard() {
        if (!wizard_) {
            WizardServices services;
            services.application = &application_;
            services.messages = &messages;
            services.clipboard = &clipboard;
            services.popups = &popups;
            services.help = &help;
            services.screen = &screen;
            services.vbInstance = &vbInstance;
            services.clock = [this] { return now; };
            services.pictures = pictures;
            wizard_ = std::make_unique<frmRoutineWiz>(std::move(services));
        }
        return *wizard_;
    }

    /// Loads and shows the form, as the program does when it starts by itself.
    frmRoutineWiz& Show() {
        Wizard().Show();
        return *wizard_;
    }

    WizardControls& C() { return Wizard().Controls(); }
    Form& Window() { return Wizard().Window(); }

    /// The user types `text` into `box`, over everything it holds.
    void TypeInto(TextBox& box, std::string_view text) {
        ASSERT_TRUE(Window().SetFocus(box)) << box.DisplayName() << " cannot take the focus";
        box.SetSelStart(0);
        box.SetSelLength(static_cast<int>(box.Text().size()));
        if (!box.Text().empty()) Window().PressKey(KeyStroke::Key(keys::kDelete));
        Window().Type(text);
    }
    void Next() { C().Button(WizardButton::kNext).Click(); }
    void Back() { C().Button(WizardButton::kBack).Click(); }
    /// The page shown.
    int Page() { return Wizard().State().currentPage; }
    /// Goes to `page` as a user would: a name typed when there is none, a property chosen for
    /// the pages only properties have, and for page 10 a String property with a private
    /// variable; then Next until the page is shown.
    void Reach(int page) {
        WizardControls& c = C();
        if (c.txtProcName.Text().empty()) TypeInto(c.txtProcName, "Calc");
        const bool property =
            page == kPageErrorHandler2 || page == kPagePrivateVariable || page == kPageEnumValues;
        if (property && !IsProperty(Wizard().State().procedure.procType)) {
            c.optProcType(ProcType::kProperty).Click();
        }
        while (Page() < page) {
            if (page == kPageEnumValues && Page() == kPageReturnType) {
                c.cboBasicType.Choose(2);  // String
            }
            if (page == kPageEnumValues && Page() == kPagePrivateVariable) {
                c.optPrivateVar(1).Click();
            }
            const int before = Page();
            Next();
            ASSERT_NE(Page(), before) << "Next stays on page " << before;
        }
        ASSERT_EQ(Page(), page) << "page " << page << " is not needed here";
    }
    /// Presses Next until `page` is shown; a failure when Next passes it or cannot move.
    void GoTo(int page) {
        while (Page() < page) {
            const int before = Page();
            Next();
            ASSERT_NE(Page(), before) << "Next stays on page " << before;
        }
        ASSERT_EQ(Page(), page) << "page " << page << " is not needed here";
    }

    const std::filesystem::path& Home() const { return home_.path(); }
    Application& App() { return application_; }

    ScriptedMessageBoxService messages;
    MemoryClipboard clipboard;
    ScriptedPopupMenuService popups;
    RecordingHelpService help;
    FixedScreen screen;
    VBInstanceSlot vbInstance;
    LocalTime now{1997, 2, 3, 9, 5, 59};
    bool pictures = true;

  private:
    // The variables with the program's directory, and the author "Ann" unless they name one.
    static std::map<std::string, std::string> WithHome(std::map<std::string, std::string> variables,
                                                       std::string home) {
        variables["STUBSMITH_HOME"] = std::move(home);
        variables.try_emplace("STUBSMITH_AUTHOR", "Ann");
        return variables;
    }

    TemporaryDirectory home_;
    Application application_;
    std::unique_ptr<frmRoutineWiz> wizard_;
};

/// The fields in which two descriptions differ, for a failure message.
inline std::string Differences(const ProcedureDescription& a, const ProcedureDescription& b) {
    std::string out;
    const auto text = [&](const char* name, const std::string& x, const std::string& y) {
        if (x != y) out += std::string(" ") + name + " \"" + x + "\"/\"" + y + "\"";
    };
    const auto number = [&](const char* name, long x, long y) {
        if (x != y)
            out += std::string(" ") + name + " " + std::to_string(x) + "/" + std::to_string(y);
    };
    text("procName", a.procName, b.procName);
    number("procType", static_cast<long>(a.procType), static_cast<long>(b.procType));
    number("returnType", static_cast<long>(a.returnType), static_cast<long>(b.returnType));
    text("returnTypeName", a.returnTypeName, b.returnTypeName);
    number("isPublic", a.isPublic, b.isPublic);
    number("isStatic", a.isStatic, b.isStatic);
    number("preventRecursion", a.preventRecursion, b.preventRecursion);
    text("parameterText", a.parameterText, b.parameterText);
    number("processMissing", a.processMissing, b.processMissing);
    text("variableText", a.variableText, b.variableText);
    number("errorHandler", static_cast<long>(a.errorHandler), static_cast<long>(b.errorHandler));
    text("errorLabel", a.errorLabel, b.errorLabel);
    number("errorHandler2", static_cast<long>(a.errorHandler2), static_cast<long>(b.errorHandler2));
    text("errorLabel2", a.errorLabel2, b.errorLabel2);
    number("remarkPlacement", static_cast<long>(a.remarkPlacement),
           static_cast<long>(b.remarkPlacement));
    number("traceMode", static_cast<long>(a.traceMode), static_cast<long>(b.traceMode));
    number("traceEnter", a.traceEnter, b.traceEnter);
    number("traceExit", a.traceExit, b.traceExit);
    number("traceErrors", a.traceErrors, b.traceErrors);
    number("traceAsComment", a.traceAsComment, b.traceAsComment);
    number("traceInIfBlock", a.traceInIfBlock, b.traceInIfBlock);
    number("usePrivateVariable", a.usePrivateVariable, b.usePrivateVariable);
    text("privateVariableName", a.privateVariableName, b.privateVariableName);
    text("enumValuesText", a.enumValuesText, b.enumValuesText);
    number("enumUseConstants", a.enumUseConstants, b.enumUseConstants);
    text("enumFirstValue", a.enumFirstValue, b.enumFirstValue);
    number("enumCaseSensitive", a.enumCaseSensitive, b.enumCaseSensitive);
    text("remark", a.remark, b.remark);
    number("addParamDescription", a.addParamDescription, b.addParamDescription);
    return out;
}

/// The state whose pages hold `d`: the state after loading with `options`, the procedure
/// `d`, its return type name in its category's input, and the buttons and boxes that hold the
/// procedure's placement and switches.
inline WizardState StateHolding(const ProcedureDescription& d, const WizardOptions& options) {
    WizardState state = StateAfterLoad(options);
    state.procedure = d;
    state.returnTypeInputs[static_cast<std::size_t>(d.returnType)] = d.returnTypeName;
    state.remarkBanner = static_cast<int>(d.remarkPlacement);
    const bool switches[kOptionCheckCount] = {
        d.addParamDescription, d.enumUseConstants, d.traceEnter,    d.traceExit,
        d.traceErrors,         d.traceAsComment,   d.traceInIfBlock};
    for (int check = 0; check < kOptionCheckCount; ++check) {
        state.optionChecks[static_cast<std::size_t>(check)] = switches[check] ? 1 : 0;
    }
    return state;
}

/// Makes the control of `binding` hold what it holds in `target`, as a user would: typing
/// into a box, choosing from a list, clicking a check box or an option. A control that cannot
/// be used now (hidden, disabled) is left alone. False, with the reason in `why`, when the
/// control cannot hold the value (a type missing from its list).
inline bool FillControl(WizardHarness& h, const ControlBinding& binding, const WizardState& target,
                        std::string& why) {
    Form& form = h.Window();
    if (binding.kind == ControlBinding::Kind::kOptions) {
        const int index = binding.value(target);
        if (index < 0) return true;
        auto& option = static_cast<OptionButton&>(*form.Find(binding.name, index));
        if (!option.Value()) option.Click();
        return true;
    }
    Control& control = *form.Find(binding.name);
    if (!control.Shown() || !control.Usable()) return true;
    switch (binding.kind) {
        case ControlBinding::Kind::kText: {
            const std::string text = binding.text(target);
            if (control.Kind() == ControlKind::kComboBox) {
                static_cast<ComboBox&>(control).SetText(text);
            } else if (static_cast<TextBox&>(control).Text() != text) {
                h.TypeInto(static_cast<TextBox&>(control), text);
            }
            return true;
        }
        case ControlBinding::Kind::kList: {
            auto& box = static_cast<ComboBox&>(control);
            const std::string text = binding.text(target);
            for (int i = 0; i < box.ListCount(); ++i) {
                if (box.List()[static_cast<std::size_t>(i)] == text) {
                    box.Choose(i);
                    return true;
                }
            }
            why = "\"" + text + "\" is not in " + box.Name();
            return false;
        }
        case ControlBinding::Kind::kCheck: {
            auto& box = static_cast<CheckBox&>(control);
            if ((box.Value() != 0) != (binding.value(target) != 0)) box.Click();
            return true;
        }
        case ControlBinding::Kind::kOptions:
            break;
    }
    return true;
}

/// Fills the pages from `d` as a user would, from page 1 through every page the wizard
/// shows, control by control as the binding table lists them, pressing Next on each, up to
/// page 12. False, with the reason in `why`, when the pages cannot hold the description (a
/// type missing from a list, a field on a page this kind of procedure does not show, so that
/// what the pages hold generates something else).
inline bool FillPages(WizardHarness& h, const ProcedureDescription& d, std::string& why) {
    frmRoutineWiz& w = h.Wizard();
    const WizardState target = StateHolding(d, w.Options());
    int guard = 0;
    while (h.Page() != kLastPage && ++guard < 20) {
        // Twice over the page: a control may become usable by one that follows it.
        for (int pass = 0; pass < 2; ++pass) {
            for (const ControlBinding& binding : WizardBindings()) {
                if (binding.page != h.Page()) continue;
                if (!FillControl(h, binding, target, why)) return false;
            }
        }
        const int before = h.Page();
        h.Next();
        if (h.Page() == before) {
            why = "Next stayed on page " + std::to_string(before);
            return false;
        }
    }
    // What the user could not reach stays as it was: the pages hold the description when
    // what they hold generates what it generates.
    const ProcedureDescription& held = w.State().procedure;
    const ClockFunction clock = [&h] { return h.now; };
    const ProcedureTexts fromPages = MakeProcedureTexts(held, w.Options(), clock);
    const ProcedureTexts asGiven = MakeProcedureTexts(d, w.Options(), clock);
    if (fromPages.procedureText != asGiven.procedureText ||
        fromPages.declarations != asGiven.declarations) {
        why = "a field lies on a page this procedure does not show:" + Differences(held, d);
        return false;
    }
    return true;
}

/// Reads what every bound control shows into a state, through the binding table: the
/// state a form would have if it took everything from its controls now.
inline WizardState StateShown(WizardHarness& h) {
    WizardState shown = h.Wizard().State();
    Form& form = h.Window();
    for (const ControlBinding& binding : WizardBindings()) {
        switch (binding.kind) {
            case ControlBinding::Kind::kText:
            case ControlBinding::Kind::kList: {
                Control& control = *form.Find(binding.name);
                binding.setText(shown, control.Kind() == ControlKind::kComboBox
                                           ? static_cast<ComboBox&>(control).Text()
                                           : static_cast<TextBox&>(control).Text());
                break;
            }
            case ControlBinding::Kind::kCheck:
                binding.setValue(shown, static_cast<CheckBox&>(*form.Find(binding.name)).Value());
                break;
            case ControlBinding::Kind::kOptions:
                for (int i = 0; i < binding.count; ++i) {
                    if (static_cast<OptionButton&>(*form.Find(binding.name, i)).Value()) {
                        binding.setValue(shown, i);
                    }
                }
                break;
        }
    }
    return shown;
}

}  // namespace stubsmith::test_support
