// The host's Declare dialog: one Declare statement asked for by its parts, shown as the
// module's language level writes it (Private outside a standard module), with the warnings
// beside it; Insert puts it among the module's declarations.
#pragma once

#include <QDialog>
#include <string>

#include "core/language_level.h"
#include "formats/module_declarations.h"
#include "operations/declare_operations.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace stubsmith {

/// One dialog over one module.
class DeclareDialog final : public QDialog {
  public:
    /// `target` is what the module declares, `standardModule` whether it is a standard
    /// module, `level` the language level the statement is written for.
    DeclareDialog(const std::string& component, ModuleDeclarations target, bool standardModule,
                  LanguageLevel level, QWidget* parent);

    QLineEdit* NameBox() const { return name_; }
    QLineEdit* LibraryBox() const { return library_; }
    QLineEdit* AliasBox() const { return alias_; }
    QComboBox* KindBox() const { return kind_; }
    QPlainTextEdit* ParametersBox() const { return parameters_; }
    QLineEdit* ReturnTypeBox() const { return returnType_; }
    QCheckBox* PublicBox() const { return public_; }
    /// The language level it is written for: 0 Visual Basic 4, 1 Visual Basic 5 and 6,
    /// 2 VBA 7; it starts at the level of the options.
    QComboBox* LevelBox() const { return levelBox_; }
    QPlainTextEdit* Preview() const { return preview_; }
    QListWidget* Warnings() const { return warnings_; }
    QPushButton* InsertButton() const { return ok_; }
    /// The statement as Insert puts it into the module (Windows-1252, CR LF); empty when
    /// nothing can be written.
    const std::string& Text() const { return plan_.text; }

  private:
    void Update();

    ModuleDeclarations target_;
    bool standardModule_;
    LanguageLevel level_;
    DeclarePlan plan_;
    QLineEdit* name_;
    QLineEdit* library_;
    QLineEdit* alias_;
    QComboBox* kind_;
    QPlainTextEdit* parameters_;
    QLineEdit* returnType_;
    QCheckBox* public_;
    QComboBox* levelBox_;
    QPlainTextEdit* preview_;
    QListWidget* warnings_;
    QPushButton* ok_;
};

}  // namespace stubsmith
