#pragma once

#include <QObject>
#include <QString>

namespace VelomirTest {

// The DTC search page as its view model sees it: the row count it writes and the two signals of the search
// field.
class FakeDtcSearchPage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int listModelCount MEMBER listModelCount)

public:
    int listModelCount = 0;

signals:
    void filterChanged(const QString &filter);
    void fieldChanged(int field);
};

} // namespace VelomirTest
