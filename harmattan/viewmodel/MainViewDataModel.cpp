/*
 * A list model of three-text rows, stored under consecutive row numbers and read back by role.
 */
#include "harmattan/viewmodel/MainViewDataModel.h"

namespace Harmattan {

MainViewDataModel::MainViewDataModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void MainViewDataModel::addRow(const QString &title, const QString &subtitle, const QString &image)
{
    // The order of the texts must follow the order of the roles, because data() computes the
    // position from the role.
    m_items.insert(static_cast<int>(m_items.size()), QStringList { title, subtitle, image });
}

int MainViewDataModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant MainViewDataModel::data(const QModelIndex &index, int role) const
{
    const auto row = m_items.constFind(index.row());
    if (!index.isValid() || row == m_items.cend() || role < ROLE_TITLE || role > ROLE_IMAGE)
        return QVariant();
    // The roles are consecutive from 33, so ROLE_IMAGE gives 35 - 33 = 2, the third text.
    return row->at(role - ROLE_TITLE);
}

QHash<int, QByteArray> MainViewDataModel::roleNames() const
{
    return { { ROLE_TITLE, "title" }, { ROLE_SUBTITLE, "subtitle" }, { ROLE_IMAGE, "image" } };
}

} // namespace Harmattan
