#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>

namespace Obd {

// The QML list of trouble codes: one row per code with the roles "code", "description" and "system", in the
// order the rows were added. The stored and pending code pages show it directly; the DTC database pages show it
// through a filter.
//
// Views learn of every change: append() announces the row it inserts, assign() and reset() reset the model, and
// "count" has a change signal, so a ListView created before the rows came shows them all. Every index and row
// number is checked; one outside the rows gives an invalid value or an empty list.
//
// Owned by the GUI thread; every member runs there. No lock.
class DtcListViewDataModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // QML list models number their roles from 33 upward.
    enum Role { CODE_ROLE = 33, DESCRIPTION_ROLE = 34, SYSTEM_ROLE = 35 };

    struct Row
    {
        QString code;
        QString description;
        QString system;
    };

    explicit DtcListViewDataModel(QObject *parent = nullptr);

    int count() const { return static_cast<int>(m_rows.size()); }
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row at once with a single reset: filling the list with thousands of rows this way costs
    // one refresh of the views instead of one per row.
    void assign(QList<Row> rows);

public slots:
    // Adds one row after the last one.
    void append(const QString &code, const QString &description, const QString &system);
    // Removes every row.
    void reset();
    // The number of rows below the root; a row has no children.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The row's code, description or system text for roles 33, 34 and 35; an invalid value for any other role
    // and for an index that names no row of this model.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The row's code, description and system as a list of three texts; an empty list when there is no such row.
    QVariant get(int index) const;

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};

} // namespace Obd
