#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QMap>
#include <QStringList>

namespace Obd {

// The rows of the information and device lists: a title and a subtitle each, as the QML roles "title" (33) and
// "subTitle" (34). Rows are only appended or all removed; row numbers run from 0 without gaps.
//
// Owned by the GUI thread, like the view model whose QObject child it is.
class InfoListViewDataModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The numbers the pages have always used: QML list models of this application number their roles from 33.
    enum Role { ROLE_TITLE = 33, ROLE_SUBTITLE = 34 };

    explicit InfoListViewDataModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The title or subtitle of a row; an invalid QVariant for any other role or a row outside the list.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(const QString &title, const QString &subTitle);
    void reset();

private:
    QMap<int, QStringList> m_rows;
};

} // namespace Obd
