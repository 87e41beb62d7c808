// The Declare dialog.
#include "gui/declare_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/identifier.h"
#include "core/signature.h"
#include "gui/stub_dialog.h"
#include "system/text_encoding.h"

namespace stubsmith {

namespace {

// Builds one Declare statement from the fields of a form and previews it while the user types. The
// constructor lays out the widgets and connects their change signals to Update(), which reads the
// fields into a request, checks it and has PlanDeclares write the text. The result lives in plan_,
// which Update() replaces on each run and from which the preview, the warnings and the Insert
// button are set. Text passes between Qt's strings and the Windows-1252 of the core through the
// two helpers here.
QString FromCp1252(std::string_view text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

std::string ToCp1252(const QString& text) { return Utf8ToCp1252Replacing(text.toStdString()); }

}  // namespace

DeclareDialog::DeclareDialog(const std::string& component, ModuleDeclarations target,
                             bool standardModule, LanguageLevel level, QWidget* parent)
    : QDialog(parent), target_(std::move(target)), standardModule_(standardModule), level_(level) {
    setWindowTitle("Declare - " + FromCp1252(component));
    auto* layout = new QGridLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(this);
    library_ = new QLineEdit(this);
    alias_ = new QLineEdit(this);
    kind_ = new QComboBox(this);
    kind_->addItems({"Function", "Sub"});
    parameters_ = new QPlainTextEdit(this);
    parameters_->setTabChangesFocus(true);
    parameters_->setPlaceholderText("ByVal hWnd As LongPtr");
    parameters_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    returnType_ = new QLineEdit("Long", this);
    public_ = new QCheckBox("P&ublic (only in a standard module)", this);
    levelBox_ = new QComboBox(this);
    levelBox_->addItems(
        {"Visual Basic 4", "Visual Basic 5 and 6", "VBA 7 (Office 2010 and later)"});
    // The index follows the order of the items just added, and the levelBox_ handler below maps it
    // back, so all three must change together: kVba7 selects 2, and 2 gives kVba7 again.
    levelBox_->setCurrentIndex(level == LanguageLevel::kVba7  ? 2
                               : level == LanguageLevel::kVb4 ? 0
                                                              : 1);
    form->addRow("&Name:", name_);
    form->addRow("&Library:", library_);
    form->addRow("&Alias:", alias_);
    form->addRow("&Kind:", kind_);
    form->addRow("&Parameters (one a line):", parameters_);
    form->addRow("&Returns:", returnType_);
    form->addRow(QString(), public_);
    form->addRow("&Code for:", levelBox_);
    auto* note = new QLabel(
        "LongPtr marks a pointer-sized value: LongPtr in VBA 7, Long in every language before.",
        this);
    note->setWordWrap(true);
    form->addRow(QString(), note);
    const StubDialogPanes panes = AddStubDialogPanes(*this, *layout);
    preview_ = panes.preview;
    warnings_ = panes.warnings;
    warnings_->setWordWrap(true);
    ok_ = panes.insert;
    // Connected only now because Update() uses preview_, warnings_ and ok_, which are not set
    // until the panes exist.
    for (QLineEdit* box : {name_, library_, alias_, returnType_}) {
        connect(box, &QLineEdit::textChanged, this, [this] { Update(); });
    }
    connect(parameters_, &QPlainTextEdit::textChanged, this, [this] { Update(); });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { Update(); });
    connect(public_, &QCheckBox::toggled, this, [this] { Update(); });
    // level_ is stored before Update() runs, since Update() reads the field and not the box.
    connect(levelBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        level_ = index == 2   ? LanguageLevel::kVba7
                 : index == 0 ? LanguageLevel::kVb4
                              : LanguageLevel::kVb6;
        Update();
    });
    layout->addLayout(form, 0, 0, 4, 1);
    resize(1000, 440);
    Update();
}

void DeclareDialog::Update() {
    warnings_->clear();
    // Dropping the old plan first means that a fault leaves the text empty, so no stale statement
    // can be previewed or inserted.
    plan_ = {};
    DeclareRequest request;
    request.name = std::string(TrimBlanks(ToCp1252(name_->text())));
    request.library = std::string(TrimBlanks(ToCp1252(library_->text())));
    request.alias = std::string(TrimBlanks(ToCp1252(alias_->text())));
    request.isFunction = kind_->currentIndex() == 0;
    request.isPublic = public_->isChecked();
    // For a Sub the box is greyed but keeps its text, while the request's return type stays empty
    // and so skips the check below.
    returnType_->setEnabled(request.isFunction);
    if (request.isFunction)
        request.returnType = std::string(TrimBlanks(ToCp1252(returnType_->text())));
    // Lines are joined into one list and blank ones skipped: "a As Long", "", "b As Long" becomes
    // "a As Long, b As Long".
    std::string list;
    for (const QString& line : parameters_->toPlainText().split('\n')) {
        const std::string each(TrimBlanks(ToCp1252(line)));
        if (each.empty()) continue;
        if (!list.empty()) list += ", ";
        list += each;
    }
    request.parameters = ReadParameterList(list);
    // Faults are collected rather than stopping at the first, so the user sees them together.
    std::vector<std::string> faults;
    if (!IsIdentifier(request.name)) faults.push_back("The name must be a plain identifier.");
    if (request.library.empty()) faults.push_back("The library must be named.");
    for (const SignatureParameter& parameter : request.parameters) {
        if (!IsIdentifier(parameter.name)) {
            faults.push_back("A parameter without a plain identifier for its name: " +
                             parameter.Text());
        }
    }
    if (!request.returnType.empty() && !IsIdentifier(request.returnType)) {
        faults.push_back("The return type must be a type's name.");
    }
    if (faults.empty()) {
        plan_ = PlanDeclares({request}, &target_, standardModule_, level_);
        // The list is empty here, so the user sees either input faults or the plan's warnings, not
        // a mix.
        faults = plan_.warnings;
    }
    // Each item adds itself to the list widget, which owns it and deletes it on the next clear().
    for (const std::string& fault : faults) new QListWidgetItem(FromCp1252(fault), warnings_);
    preview_->setPlainText(FromCp1252(plan_.text));
    // Warnings alone do not block Insert; only an empty text does.
    ok_->setEnabled(!plan_.text.empty());
}

}  // namespace stubsmith
