// The demo form shown by a FormView in an active window, with its artwork in a real
// temporary resource folder, and the keys and clicks of a user.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "gui/form_view.h"
#include "tests/gui/demo_form.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith::test_support {

/// A red square: the demo's picture.
inline constexpr char kRedSquareSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect width="10" height="10" fill="#ff0000"/></svg>)";

class FormViewTest : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(resources_.path() / "pictures");
        std::filesystem::create_directories(resources_.path() / "icons");
        WriteBytes(resources_.path() / "pictures" / "demo.svg", kRedSquareSvg);
        WriteBytes(resources_.path() / "icons" / "stubsmith.svg", kRedSquareSvg);
        view_ = std::make_unique<FormView>(demo_.form, FormViewSettings{resources_.path()});
        demo_.form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view_->Window()));
    }

    /// The widget of a control, as the kind of widget it must be.
    template <typename Widget>
    Widget* WidgetOf(const Control& control) const {
        auto* widget = qobject_cast<Widget*>(view_->WidgetOf(control));
        EXPECT_NE(widget, nullptr) << control.DisplayName();
        return widget;
    }

    /// Where a key goes: the focus widget, or the window when none has the focus.
    QWidget* KeyTarget() const {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : view_->Window();
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(KeyTarget(), key, modifiers);
    }
    /// Types each character; one without a key of its own comes as the keyboard's text.
    void Type(const QString& text) const {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(KeyTarget(), static_cast<char>(c.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Click, KeyTarget(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            }
        }
    }

    /// Gives the model's focus to `control` and checks that the widget has followed.
    void Focus(Control& control) const {
        ASSERT_TRUE(demo_.form.SetFocus(control));
        ASSERT_EQ(QApplication::focusWidget(), view_->WidgetOf(control));
    }

    TemporaryDirectory resources_;
    mutable DemoForm demo_;
    std::unique_ptr<FormView> view_;
};

}  // namespace stubsmith::test_support
