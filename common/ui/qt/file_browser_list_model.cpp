/*
 * Shows the browser's current items as a flat table for a view. Rows are read live from the
 * browser's item list. Columns are a copy of its column list, taken only in refresh, which wraps
 * that copy in a model reset. refresh is therefore needed after the folder, type or sort changes,
 * before the view asks for data. File names are shown as file-system paths, other cells through
 * the browser's cell text, and Size is right-aligned in cells and heading alike.
 */
#include "crv/common/ui/qt/file_browser_list_model.h"

#include "crv/common/ui/qt/qt_text.h"

namespace crv::common::ui {

void FileListModel::refresh() {
    beginResetModel();
    columns_ = browser_.columns();
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(browser_.items().size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    // An index past the rows or copied columns yields an empty value instead of reading beyond
    // either list.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const FileItem& item = browser_.items()[static_cast<std::size_t>(index.row())];
    const BrowserColumn column = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
            // File names are the file system's; everything else is read from the data files.
            if (column == BrowserColumn::FileName) return pathToQt(item.name);
            return toQt(browser_.cellText(item, column));
        case Qt::ToolTipRole:
            if (item.tip.empty()) return {};
            return toQt(item.tip);
        case Qt::TextAlignmentRole:
            if (column == BrowserColumn::Size) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const BrowserColumn column = columns_[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return toQt(columnTitle(column));
    if (role == Qt::TextAlignmentRole && column == BrowserColumn::Size)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

}  // namespace crv::common::ui
