// The rows of the host's project window: one per component of the open project, made when a
// view asks for them.
#pragma once

#include <QAbstractTableModel>
#include <memory>

#include "environment/disk_environment.h"

namespace stubsmith {

/// The components of a project as a table of three columns (name, kind, file as the project
/// file writes it), in the project's order. Nothing is made per row: a view asks for the rows
/// it shows, and only then is a component's file looked for (for its colour and its tip), so
/// that a project of a hundred thousand components shows as fast as one of ten.
class ProjectTreeModel final : public QAbstractTableModel {
  public:
    explicit ProjectTreeModel(QObject* parent = nullptr);

    /// Shows `project`'s components (none for null), as rows made anew.
    void SetProject(std::shared_ptr<DiskProject> project);
    const std::shared_ptr<DiskProject>& Project() const { return project_; }
    /// The component of a row.
    const DiskComponent& Component(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::shared_ptr<DiskProject> project_;
};

}  // namespace stubsmith
