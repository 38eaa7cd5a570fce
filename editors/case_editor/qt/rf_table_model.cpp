/*
 * Presents the table of an RfTableEditor to Qt views without copying it: every count, cell text,
 * colour and header is read live from the editor's table, and Qt's 0-based rows and columns map to
 * the table's 1-based ones. Because nothing is cached, the owner must call reset, rowChanged or
 * setErpHeader after changing the table so that views ask again.
 */
#include "rf_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "crv/common/ui/qt/qt_text.h"

namespace crv::editors {

namespace {
// Unpacks a 0xRRGGBB value, e.g. 0xFFFF80 gives (255, 255, 128).
QColor qcolor(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
}  // namespace

RfTableModel::RfTableModel(RfTableEditor& editor, QObject* parent) : QAbstractTableModel(parent), editor_(editor) {}

int RfTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : editor_.table().rowCount();
}

int RfTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : editor_.table().columnCount();
}

QVariant RfTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Qt index (0, 0) is table cell (1, 1).
    const int r = index.row() + 1, c = index.column() + 1;
    const RfTable& t = editor_.table();
    // An index past the table's current size gets an empty value.
    if (r > t.rowCount() || c > t.columnCount()) return {};
    switch (role) {
        case Qt::DisplayRole: return crv::common::ui::toQt(editor_.displayText(r, c));
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        case Qt::BackgroundRole: {
            // Only data columns carry colours; returning no brush for kNormalColor leaves the
            // view's own palette in place.
            if (c > t.dataColumnCount()) return {};
            const auto colors = t.ColorRow(r, c);
            return colors.background == kNormalColor ? QVariant() : QVariant(QBrush(qcolor(colors.background)));
        }
        case Qt::ForegroundRole: {
            if (c > t.dataColumnCount()) return {};
            const auto colors = t.ColorRow(r, c);
            return colors.text == kNormalColor ? QVariant() : QVariant(QBrush(qcolor(colors.text)));
        }
        default: return {};
    }
}

QVariant RfTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const RfTable& t = editor_.table();
    if (orientation == Qt::Vertical) {
        // Sections are 0-based and row headers 1-based, so section 0 shows row 1's header.
        if (role == Qt::DisplayRole && section < t.rowCount())
            return crv::common::ui::toQt(t.SetRowHeader(section + 1));
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    const int c = section + 1;
    if (c > t.columnCount()) return {};
    if (role == Qt::DisplayRole) {
        // A hidden column shows an empty header.
        if (t.column(c).hidden()) return QString();
        // An empty erpHeader_ falls back to the record's header.
        if (c == t.erpColumn() && !erpHeader_.isEmpty()) return erpHeader_;
        return crv::common::ui::toQt(t.column(c).record.header);
    }
    // The Proponent Status header is bold while every row is a proponent or
    // ignored (the state the toggle menu entry names).
    if (role == Qt::FontRole && c == t.proponentColumn()) {
        QFont f;
        f.setBold(t.allProponent());
        return f;
    }
    return {};
}

void RfTableModel::reset() {
    // With nothing changed in between, this makes views ask again for all counts and data.
    beginResetModel();
    endResetModel();
}

void RfTableModel::rowChanged(int row) {
    // Takes a 1-based row and ignores any row outside the table.
    if (row < 1 || row > editor_.table().rowCount()) return;
    emit dataChanged(index(row - 1, 0), index(row - 1, columnCount() - 1));
    // Also refreshes the row header, whose text can change with the row, such as a tag mark.
    emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
}

void RfTableModel::setErpHeader(const QString& header) {
    erpHeader_ = header;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

}  // namespace crv::editors
