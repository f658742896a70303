#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QMap>
#include <QStringList>

namespace Harmattan {

// The rows of the main page: the application's sections, each a title, a subtitle and an image URL, as the
// QML roles "title" (33), "subtitle" (34) and "image" (35). The main view model adds every row before a page
// binds to the model, so adding emits no model signals.
//
// Owned by the GUI thread, like the main view model whose QObject child it is.
class MainViewDataModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { ROLE_TITLE = 33, ROLE_SUBTITLE = 34, ROLE_IMAGE = 35 };

    explicit MainViewDataModel(QObject *parent = nullptr);

    // Appends a row under the next row number. Only before a view binds to the model.
    void addRow(const QString &title, const QString &subtitle, const QString &image);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The row's text for the three roles; an invalid QVariant for any other role or a row outside the list.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QMap<int, QStringList> m_items;
};

} // namespace Harmattan
