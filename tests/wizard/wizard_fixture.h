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
    void Next() { C().cmdWizard(3).Click(); }
    void Back() { C().cmdWizard(2).Click(); }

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

/// Fills the pages from `d` as a user would, from page 1 through every page the wizard
/// shows, pressing Next on each, up to page 12. False, with the reason in `why`, when the
/// pages cannot hold the description (a type missing from a list, a field on a page this
/// kind of procedure does not show, so that what the pages hold generates something else).
inline bool FillPages(WizardHarness& h, const ProcedureDescription& d, std::string& why) {
    frmRoutineWiz& w = h.Wizard();
    WizardControls& c = h.C();
    const auto matchCheck = [](CheckBox& box, bool value) {
        if ((box.Value() != 0) != value && box.Usable()) box.Click();
    };
    const auto chooseItem = [&](ComboBox& box, const std::string& text) {
        for (int i = 0; i < box.ListCount(); ++i) {
            if (box.List()[static_cast<std::size_t>(i)] == text) {
                box.Choose(i);
                return true;
            }
        }
        why = "\"" + text + "\" is not in " + box.Name();
        return false;
    };
    int guard = 0;
    while (w.CurrentPage != kLastPage && ++guard < 20) {
        switch (w.CurrentPage) {
            case kPageName:
                h.TypeInto(c.txtProcName, d.procName);
                c.optProcType(static_cast<int>(d.procType)).Click();
                break;
            case kPageReturnType:
                c.optReturnType(static_cast<int>(d.returnType)).Click();
                switch (d.returnType) {
                    case ReturnType::kBasic:
                        if (!chooseItem(c.cboBasicType, d.returnTypeName)) return false;
                        break;
                    case ReturnType::kVBObject:
                        if (!chooseItem(c.cboVBObject, d.returnTypeName)) return false;
                        break;
                    case ReturnType::kUserType:
                        h.TypeInto(c.txtUDT, d.returnTypeName);
                        break;
                    case ReturnType::kClass:
                        c.cboClassObject.SetText(d.returnTypeName);
                        break;
                }
                break;
            case kPageScope:
                c.optScope(d.isPublic ? 0 : 1).Click();
                matchCheck(c.chkStatic, d.isStatic);
                matchCheck(c.chkPreventRecorsive, d.preventRecursion);
                break;
            case kPageParameters:
                h.TypeInto(c.txtParameters, d.parameterText);
                matchCheck(c.chkMissingValues, d.processMissing);
                break;
            case kPageRemark:
                h.TypeInto(c.txtRemark, d.remark);
                c.optRemark(static_cast<int>(d.remarkPlacement)).Click();
                matchCheck(c.chkParamDescription, d.addParamDescription);
                break;
            case kPageErrorHandler:
                c.optErrorHandler(static_cast<int>(d.errorHandler)).Click();
                if (d.errorHandler == ErrorHandling::kGoTo) {
                    h.TypeInto(c.txtErrorHandlerLabel, d.errorLabel);
                }
                break;
            case kPageErrorHandler2:
                c.optErrorHandler2(static_cast<int>(d.errorHandler2)).Click();
                if (d.errorHandler2 == ErrorHandling::kGoTo) {
                    h.TypeInto(c.txtErrorHandlerLabel2, d.errorLabel2);
                }
                break;
            case kPageLocals:
                h.TypeInto(c.txtVariables, d.variableText);
                break;
            case kPagePrivateVariable:
                c.optPrivateVar(d.usePrivateVariable ? 1 : 0).Click();
                if (d.usePrivateVariable) h.TypeInto(c.txtPrivateVar, d.privateVariableName);
                break;
            case kPageEnumValues:
                h.TypeInto(c.txtEnumValues, d.enumValuesText);
                matchCheck(c.chkCaseSensitive, d.enumCaseSensitive);
                matchCheck(c.chkEnumConst, d.enumUseConstants);
                h.TypeInto(c.txtFirstValue, d.enumFirstValue);
                break;
            case kPageTrace:
                c.optTrace(static_cast<int>(d.traceMode)).Click();
                matchCheck(c.chkTraceEnter, d.traceEnter);
                matchCheck(c.chkTraceExit, d.traceExit);
                matchCheck(c.chkTraceErrors, d.traceErrors);
                matchCheck(c.chkTraceRem, d.traceAsComment);
                matchCheck(c.chkTraceDebug, d.traceInIfBlock);
                break;
            default:
                break;
        }
        const int before = w.CurrentPage;
        h.Next();
        if (w.CurrentPage == before) {
            why = "Next stayed on page " + std::to_string(before);
            return false;
        }
    }
    // What the user could not reach stays as it was: the pages hold the description when
    // what they hold generates what it generates.
    const ProcedureDescription held = w.DescriptionFromControls();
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

}  // namespace stubsmith::test_support
