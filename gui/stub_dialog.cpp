// The dialogs of the stubs the project dictates.
#include "gui/stub_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "formats/module_text.h"
#include "system/text_encoding.h"

namespace stubsmith {

namespace {

QString FromCp1252(std::string_view text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

StubPlan PlanEverything(StubDialogKind kind, const ProjectDeclarations& project,
                        const ProjectModule& target, const StubSettings& settings) {
    switch (kind) {
        case StubDialogKind::kImplement:
            return PlanImplement(project, target, {}, settings);
        case StubDialogKind::kHandlers: {
            HandlerRequest request;
            request.allEvents = true;
            return PlanHandlers(project, target, request, settings);
        }
        case StubDialogKind::kEncapsulate: {
            // Every field without its property, the Public ones too (offered unchecked).
            EncapsulateRequest request;
            for (const ListedField& field : ListMembers(project, target, settings).fields) {
                if (!field.hasProperty && (field.note.empty() || field.isPublic)) {
                    request.fields.push_back(field.field);
                }
            }
            if (request.fields.empty()) return {};
            return PlanEncapsulate(project, target, request, settings);
        }
    }
    return {};
}

// The row's text: the stub's declaration line as it will stand in the module (the first of an
// #If's), else its name.
std::string DeclarationOf(std::string_view text, const std::string& procedure) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        if (IsProcedureLine(line)) return std::string(line);
        at = end + 2;
    }
    return procedure;
}

}  // namespace

StubDialogPanes AddStubDialogPanes(QDialog& dialog, QGridLayout& layout) {
    StubDialogPanes panes{};
    auto* previewLabel = new QLabel("Pre&view:", &dialog);
    panes.preview = new QPlainTextEdit(&dialog);
    panes.preview->setReadOnly(true);
    panes.preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    panes.preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    previewLabel->setBuddy(panes.preview);
    auto* warningsLabel = new QLabel("&Warnings:", &dialog);
    panes.warnings = new QListWidget(&dialog);
    warningsLabel->setBuddy(panes.warnings);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    panes.insert = buttons->button(QDialogButtonBox::Ok);
    panes.insert->setText("&Insert");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(previewLabel, 0, 1);
    layout.addWidget(panes.preview, 1, 1);
    layout.addWidget(warningsLabel, 2, 1);
    layout.addWidget(panes.warnings, 3, 1);
    layout.addWidget(buttons, 4, 0, 1, 2);
    layout.setColumnStretch(0, 2);
    layout.setColumnStretch(1, 3);
    layout.setRowStretch(1, 3);
    layout.setRowStretch(3, 1);
    return panes;
}

const char* StubDialogTitle(StubDialogKind kind) {
    switch (kind) {
        case StubDialogKind::kImplement:
            return "Implement Interface";
        case StubDialogKind::kHandlers:
            return "Event Handlers";
        case StubDialogKind::kEncapsulate:
            return "Properties from Fields";
    }
    return "";
}

StubDialog::StubDialog(StubDialogKind kind, const ProjectDeclarations& project,
                       const ProjectModule& target, const StubSettings& settings, QWidget* parent)
    : QDialog(parent), plan_(PlanEverything(kind, project, target, settings)) {
    setWindowTitle(QString::fromUtf8(StubDialogTitle(kind)) + " - " + FromCp1252(target.name));
    auto* layout = new QGridLayout(this);
    auto* listLabel = new QLabel(kind == StubDialogKind::kHandlers    ? "&Events to handle:"
                                 : kind == StubDialogKind::kImplement ? "&Members to implement:"
                                                                      : "&Properties to write:",
                                 this);
    checklist_ = new QListWidget(this);
    listLabel->setBuddy(checklist_);
    for (std::size_t i = 0; i < plan_.procedures.size(); ++i) {
        auto* item = new QListWidgetItem(
            FromCp1252(DeclarationOf(plan_.texts[i].procedureText, plan_.procedures[i])),
            checklist_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Interfaces and fields are wanted whole, as a rule; handlers one by one, and a
        // Public field only when the user asks (it becomes Private).
        const bool renames = RenameOf(plan_.procedures[i]) != nullptr;
        item->setCheckState(kind == StubDialogKind::kHandlers || renames ? Qt::Unchecked
                                                                         : Qt::Checked);
    }
    const StubDialogPanes panes = AddStubDialogPanes(*this, *layout);
    preview_ = panes.preview;
    warnings_ = panes.warnings;
    ok_ = panes.insert;
    // A tab is 4 cells, as in the wizard's preview and the code windows.
    preview_->setTabStopDistance(4 * QFontMetricsF(preview_->font()).horizontalAdvance(' '));
    for (const std::string& warning : plan_.warnings) {
        new QListWidgetItem(FromCp1252(warning), warnings_);
    }
    for (const std::string& note : plan_.notes) new QListWidgetItem(FromCp1252(note), warnings_);
    if (plan_.procedures.empty()) {
        new QListWidgetItem("Nothing to write: every one is there already.", warnings_);
    }
    connect(checklist_, &QListWidget::itemChanged, this, [this] { Update(); });
    layout->addWidget(listLabel, 0, 0);
    layout->addWidget(checklist_, 1, 0, 3, 1);
    resize(900, 520);
    Update();
}

bool StubDialog::SetChecked(const std::string& procedure, bool checked) {
    for (int row = 0; row < checklist_->count(); ++row) {
        if (plan_.procedures[static_cast<std::size_t>(row)] == procedure) {
            checklist_->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

const FieldRename* StubDialog::RenameOf(const std::string& procedure) const {
    for (const FieldRename& rename : plan_.renames) {
        if (procedure.starts_with(rename.field + " Property ")) return &rename;
    }
    return nullptr;
}

StubPlan StubDialog::CheckedPlan() const {
    StubPlan checked;
    for (int row = 0; row < checklist_->count(); ++row) {
        if (checklist_->item(row)->checkState() != Qt::Checked) continue;
        const std::string& procedure = plan_.procedures[static_cast<std::size_t>(row)];
        checked.procedures.push_back(procedure);
        checked.texts.push_back(plan_.texts[static_cast<std::size_t>(row)]);
        const FieldRename* rename = RenameOf(procedure);
        if (rename != nullptr &&
            std::none_of(checked.renames.begin(), checked.renames.end(),
                         [&](const FieldRename& r) { return r.field == rename->field; })) {
            checked.renames.push_back(*rename);
        }
    }
    return checked;
}

std::string StubDialog::CheckedText() const {
    const StubPlan checked = CheckedPlan();
    return checked.texts.empty() ? std::string() : checked.CodeWindowText();
}

void StubDialog::Update() {
    const StubPlan checked = CheckedPlan();
    const std::string text = checked.texts.empty() ? std::string() : checked.CodeWindowText();
    // The renames first, as comments: what changes in the declarations before the code.
    std::string shown;
    for (const FieldRename& rename : checked.renames) {
        shown += "' line " + std::to_string(rename.line) + ": the Public field " + rename.field +
                 " becomes Private " + rename.newName + "\r\n";
    }
    if (!shown.empty()) shown += "\r\n";
    preview_->setPlainText(FromCp1252(shown + text));
    ok_->setEnabled(!text.empty());
}

}  // namespace stubsmith
