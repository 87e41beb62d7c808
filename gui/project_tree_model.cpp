// The rows of the host's project window.
#include "gui/project_tree_model.h"

#include <QColor>
#include <QString>
#include <utility>

#include "gui/text_bridge.h"

namespace stubsmith {

namespace {

enum Column { kNameColumn, kKindColumn, kFileColumn, kColumns };

QString KindText(ComponentKind kind) {
    switch (kind) {
        case ComponentKind::kForm:
            return "Form";
        case ComponentKind::kModule:
            return "Module";
        case ComponentKind::kClass:
            return "Class Module";
        case ComponentKind::kUserControl:
            return "User Control";
        case ComponentKind::kPropertyPage:
            return "Property Page";
        case ComponentKind::kUserDocument:
            return "User Document";
        case ComponentKind::kDesigner:
            return "Designer";
    }
    return "Component";
}

}  // namespace

ProjectTreeModel::ProjectTreeModel(QObject* parent) : QAbstractTableModel(parent) {}

void ProjectTreeModel::SetProject(std::shared_ptr<DiskProject> project) {
    beginResetModel();
    project_ = std::move(project);
    endResetModel();
}

const DiskComponent& ProjectTreeModel::Component(int row) const {
    return *project_->ComponentList()[static_cast<std::size_t>(row)];
}

int ProjectTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !project_) return 0;
    return static_cast<int>(project_->ComponentList().size());
}

int ProjectTreeModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ProjectTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !project_ || index.row() >= rowCount()) return {};
    const DiskComponent& component = Component(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case kNameColumn:
                return ToQString(component.ComponentName());
            case kKindColumn:
                // A module of an Office document as its project names it.
                if (component.DocumentKind() == VbaModuleKind::kDocument) {
                    return QString("Document Module");
                }
                if (component.DocumentKind() == VbaModuleKind::kForm) return QString("UserForm");
                return KindText(component.Kind());
            case kFileColumn:
                return ToQString(component.WrittenPath());
        }
        return {};
    }
    // Only the file's column tells where the file is, or that it is missing.
    if (index.column() != kFileColumn) return {};
    if (role == Qt::ToolTipRole) {
        const std::optional<std::filesystem::path>& file = component.ModuleFile();
        return file ? QString::fromStdString(file->string())
                    : QString("The module's file is missing");
    }
    if (role == Qt::ForegroundRole && !component.ModuleFile()) return QColor(0xB0, 0x00, 0x00);
    return {};
}

QVariant ProjectTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kNameColumn:
            return QString("Component");
        case kKindColumn:
            return QString("Kind");
        case kFileColumn:
            return QString("File");
    }
    return {};
}

}  // namespace stubsmith
