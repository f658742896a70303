/*
 * Keeps rows of three texts in one list and serves them to Qt views by role and to other callers
 * by row number. Each change to the list sits between the matching begin and end calls.
 * countChanged() goes out only after the end call, so a handler that reads the count sees the new
 * rows.
 */
#include "harmattan/DtcListViewDataModel.h"

#include <QStringList>

namespace Obd {

DtcListViewDataModel::DtcListViewDataModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

QHash<int, QByteArray> DtcListViewDataModel::roleNames() const
{
    return { { CODE_ROLE, "code" }, { DESCRIPTION_ROLE, "description" }, { SYSTEM_ROLE, "system" } };
}

void DtcListViewDataModel::assign(QList<Row> rows)
{
    // Taken before the rows are replaced: swapping 5 rows for 5 others resets the model but emits
    // no countChanged().
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void DtcListViewDataModel::append(const QString &code, const QString &description, const QString &system)
{
    // The old count is the new row's number: with 3 rows stored, row 3 is announced as both first
    // and last.
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append({ code, description, system });
    endInsertRows();
    emit countChanged();
}

void DtcListViewDataModel::reset()
{
    const int before = count();
    beginResetModel();
    m_rows.clear();
    endResetModel();
    if (before != 0)
        emit countChanged();
}

int DtcListViewDataModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant DtcListViewDataModel::data(const QModelIndex &index, int role) const
{
    // An index of another model, or one kept from before a reset, is refused quietly; checkIndex() would log a
    // warning for each.
    if (!index.isValid() || index.model() != this || index.column() != 0 || index.row() < 0 || index.row() >= count())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case CODE_ROLE:
        return row.code;
    case DESCRIPTION_ROLE:
        return row.description;
    case SYSTEM_ROLE:
        return row.system;
    default:
        return {};
    }
}

QVariant DtcListViewDataModel::get(int index) const
{
    if (index < 0 || index >= count())
        return QStringList();
    const Row &row = m_rows.at(index);
    return QStringList { row.code, row.description, row.system };
}

} // namespace Obd
