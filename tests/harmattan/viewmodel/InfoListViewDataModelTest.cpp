/*
 * Checks the list model behind title and subtitle rows: its role numbers and names, appending,
 * resetting, and what it returns outside its range. Rows go in through append and are read back
 * through index and data. A model tester watches the two tests that change the list in several
 * steps, so a wrong or missing change signal fails them.
 */
#include "harmattan/viewmodel/InfoListViewDataModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using Obd::InfoListViewDataModel;

class InfoListViewDataModelTest : public QObject
{
    Q_OBJECT

private slots:
    void rolesAreTitleAndSubTitleFrom33();
    void appendAddsRowsAtTheEnd();
    void resetEmptiesTheList();
    void otherRolesAndRowsGiveNothing_data();
    void otherRolesAndRowsGiveNothing();
};

// Both numbers lie below Qt::UserRole, so they are part of the model's interface and are written
// out here instead of taken from it.
void InfoListViewDataModelTest::rolesAreTitleAndSubTitleFrom33()
{
    const InfoListViewDataModel model;
    const QHash<int, QByteArray> roles = model.roleNames();
    QCOMPARE(roles.size(), 2);
    QCOMPARE(roles.value(33), QByteArray("title"));
    QCOMPARE(roles.value(34), QByteArray("subTitle"));
}

void InfoListViewDataModelTest::appendAddsRowsAtTheEnd()
{
    InfoListViewDataModel model;
    // Attached before the first append, so it sees each insertion.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.append(QStringLiteral("Scantool"), QStringLiteral("ELM327"));
    model.append(QStringLiteral("Manufacturer"), QString());

    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(inserted.count(), 2);
    // The arguments of rowsInserted are parent, first row and last row. The second append must
    // report row 1 alone, thus 1 for both.
    QCOMPARE(inserted.at(1).at(1).toInt(), 1);
    QCOMPARE(inserted.at(1).at(2).toInt(), 1);
    QCOMPARE(model.data(model.index(0), 33).toString(), QStringLiteral("Scantool"));
    QCOMPARE(model.data(model.index(0), 34).toString(), QStringLiteral("ELM327"));
    QCOMPARE(model.data(model.index(1), 33).toString(), QStringLiteral("Manufacturer"));
    QCOMPARE(model.data(model.index(1), 34).toString(), QString());
    // A list: rows hang off the root only.
    QCOMPARE(model.rowCount(model.index(0)), 0);
}

void InfoListViewDataModelTest::resetEmptiesTheList()
{
    InfoListViewDataModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append(QStringLiteral("a"), QStringLiteral("b"));
    model.append(QStringLiteral("c"), QStringLiteral("d"));
    // Created after the appends and before the reset, which must be announced exactly once.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.reset();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 0);

    // Numbering starts again at 0.
    model.append(QStringLiteral("e"), QStringLiteral("f"));
    QCOMPARE(model.data(model.index(0), 33).toString(), QStringLiteral("e"));
}

// 32 and 35 lie just outside the two valid roles, and row 1 just past the single row the test
// appends.
void InfoListViewDataModelTest::otherRolesAndRowsGiveNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");

    QTest::newRow("display role") << 0 << int(Qt::DisplayRole);
    QTest::newRow("role 32") << 0 << 32;
    QTest::newRow("role 35") << 0 << 35;
    QTest::newRow("row past the end") << 1 << 33;
}

void InfoListViewDataModelTest::otherRolesAndRowsGiveNothing()
{
    QFETCH(int, row);
    QFETCH(int, role);
    InfoListViewDataModel model;
    model.append(QStringLiteral("Scantool"), QStringLiteral("ELM327"));

    // An invalid QVariant is required, which an empty string would not be.
    QVERIFY(!model.data(model.index(row), role).isValid());
}

// A core application is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(InfoListViewDataModelTest)
#include "InfoListViewDataModelTest.moc"
