// The desktop program's parts.
#include "gui/desktop_program.h"

#include <QApplication>
#include <QIcon>

#include "gui/control_widgets.h"

namespace stubsmith {

void SetProgramIcon(const FormViewSettings& settings) {
    QApplication::setWindowIcon(SvgIcon(settings.resourceDir / "icons" / "stubsmith.svg"));
}

namespace {

Application& WithHelp(Application& application, const FormViewSettings& settings) {
    if (application.HelpFile().empty()) {
        application.SetHelpFile((settings.resourceDir / "help").string());
    }
    return application;
}

}  // namespace

DesktopProgram::DesktopProgram(Application& application, ClockFunction clock,
                               FormViewSettings settings)
    : server(Services(WithHelp(application, settings), std::move(clock))),
      windows(server, popups, messages, std::move(settings)) {
    server.Register(registry);
}

ProgramServices DesktopProgram::Services(Application& application, ClockFunction clock) {
    ProgramServices services;
    services.application = &application;
    services.messages = &messages;
    services.clipboard = &clipboard;
    services.popups = &popups;
    services.help = &help;
    services.screen = &screen;
    services.previews = &previews;
    services.clock = std::move(clock);
    return services;
}

}  // namespace stubsmith
