// One QApplication for a test program: made before the first test, destroyed after the last.
// Listing the tests makes none, so the list needs no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace {

class QtApplicationEnvironment final : public testing::Environment {
  public:
    void SetUp() override {
        application_ = std::make_unique<QApplication>(argc_, argv_);
        // The forms are laid out for a system font of 8 points: at that size their twips are
        // the design's pixels, which the tests measure. The tests of a larger font set theirs.
        QFont font = QApplication::font();
        font.setPointSizeF(8);
        QApplication::setFont(font);
        // The user's own settings stay out of the tests, and the tests' out of them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }
    void TearDown() override {
        // The windows of the last views go, as they would with the next turn of the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application_.reset();
    }

  private:
    int argc_ = 1;
    char name_[9] = "gui_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
    QTemporaryDir settings_;
};

[[maybe_unused]] testing::Environment* const kQtApplication =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
