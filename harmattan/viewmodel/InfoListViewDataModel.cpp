/*
 * A list model that keeps its rows in a map from row number to a title and subtitle pair. Views
 * learn of changes through the begin and end calls around each append and reset, so every change
 * to the map has to stay between such a pair.
 */
#include "harmattan/viewmodel/InfoListViewDataModel.h"

namespace Obd {

InfoListViewDataModel::InfoListViewDataModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int InfoListViewDataModel::rowCount(const QModelIndex &parent) const
{
    // A list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant InfoListViewDataModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, which is never a key, so looking it up before the validity
    // check does no harm.
    const auto row = m_rows.constFind(index.row());
    if (!index.isValid() || row == m_rows.cend())
        return QVariant();
    switch (role) {
    case ROLE_TITLE:
        return row->at(0);
    case ROLE_SUBTITLE:
        return row->at(1);
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> InfoListViewDataModel::roleNames() const
{
    return { { ROLE_TITLE, "title" }, { ROLE_SUBTITLE, "subTitle" } };
}

void InfoListViewDataModel::append(const QString &title, const QString &subTitle)
{
    // Keys run from 0 without gaps, so the size is the next free row: with rows 0 and 1 present,
    // the new one is 2.
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, QStringList { title, subTitle });
    endInsertRows();
}

void InfoListViewDataModel::reset()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace Obd
