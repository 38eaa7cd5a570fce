/*
 * Serves a fixed six-column table of text rows to Qt views. The constructor fixes the header
 * captions and each column's horizontal alignment. setRows swaps in a whole new row set under a
 * model reset. data and headerData answer only the display and alignment roles, adding vertical
 * centring to the column's alignment. The rows form a flat list with no child items.
 */
#include "crv/main/dialogs/qt/text_table_model.h"

#include "crv/common/ui/qt/qt_text.h"

namespace crv::main::qt {

using crv::common::ui::toQt;

TextTableModel::TextTableModel(std::array<const char*, 6> headers, std::array<Qt::Alignment, 6> alignments,
                               QObject* parent)
    : QAbstractTableModel(parent), headers_(headers), alignments_(alignments) {}

void TextTableModel::setRows(std::vector<Row> rows) {
    // The reset brackets make attached views drop every index and cached row before the vector is
    // replaced, so no view reads a row past the new end.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    // A row at or past the current count gets an empty QVariant, which views treat as no value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole)
        return toQt(rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignments_[static_cast<std::size_t>(index.column())] | Qt::AlignVCenter);
    return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers, and any section outside 0 to 5, get no caption.
    if (orientation != Qt::Horizontal || section < 0 || section >= 6) return {};
    if (role == Qt::DisplayRole) return toQt(headers_[static_cast<std::size_t>(section)]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignments_[static_cast<std::size_t>(section)] | Qt::AlignVCenter);
    return {};
}

}  // namespace crv::main::qt
