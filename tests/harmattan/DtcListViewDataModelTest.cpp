/*
 * Checks the trouble code list model on its own and then under a real list view. Most tests fill a
 * fresh model with the same three rows through appendThree() and compare either the signals it
 * sends or the values it returns. The model has to announce changes in the form Qt's views expect,
 * answer unknown roles and rows with empty results, and remain a flat list. The last test binds it
 * to a QML page to show that rows added or removed later reach the screen.
 */
#include "harmattan/DtcListViewDataModel.h"
#include "tests/harmattan/support/QuickScene.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

using Obd::DtcListViewDataModel;
using VelomirTest::QuickScene;

namespace {

// The tests refer to these rows by number: 0 is P0133, 1 is P0171 and 2 is U0100. Changing the
// order or adding a row changes the expected values in the data tables and signal counts.
void appendThree(DtcListViewDataModel &model)
{
    model.append(QStringLiteral("P0133"), QStringLiteral("O2 Sensor Circuit Slow Response (Bank 1, Sensor 1)"),
                 QStringLiteral("Powertrain"));
    model.append(QStringLiteral("P0171"), QStringLiteral("System Too Lean (Bank 1)"), QStringLiteral("Powertrain"));
    model.append(QStringLiteral("U0100"), QStringLiteral("Lost Communication With ECM/PCM \"A\""),
                 QStringLiteral("Network"));
}

} // namespace

class DtcListViewDataModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again for each data row, so the setting
    // made here covers all of them.
    void init() { QuickScene::failOnWarnings(); }

    void passesTheModelTesterThroughEveryChange();
    void appendAnnouncesEachRow();
    void resetAndAssignResetTheViews();
    void dataByRole_data();
    void dataByRole();
    void indicesThatNameNoRowGiveNothing();
    void getByRowNumber_data();
    void getByRowNumber();
    void aRowHasNoChildren();
    void listViewShowsRowsAppendedAfterItWasCreated();
};

void DtcListViewDataModelTest::passesTheModelTesterThroughEveryChange()
{
    DtcListViewDataModel model;
    // The tester listens to the model's signals and checks its structure after each change; in
    // this mode a violation fails the test. It is declared after the model so that it is destroyed
    // first.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    appendThree(model);
    model.reset();
    // The second reset hits a model that is already empty, which must still be a valid sequence of
    // signals.
    model.reset();
    model.assign({ { QStringLiteral("B0001"), QStringLiteral("Driver Frontal Stage 1 Deployment Control"),
                     QStringLiteral("Body") },
                   { QStringLiteral("C0035"), QStringLiteral("Left Front Wheel Speed Sensor"),
                     QStringLiteral("Chassis") } });
    model.append(QStringLiteral("P2000"), QString(), QStringLiteral("Powertrain"));
    // Assigning an empty list has to remove the three rows present by now: two from assign() and
    // one appended.
    model.assign({});
    QCOMPARE(model.rowCount(), 0);
}

void DtcListViewDataModelTest::appendAnnouncesEachRow()
{
    DtcListViewDataModel model;
    QSignalSpy aboutToInsert(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy countChanged(&model, &DtcListViewDataModel::countChanged);

    appendThree(model);

    QCOMPARE(aboutToInsert.count(), 3);
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(countChanged.count(), 3);
    // The arguments are parent, first and last row. An invalid parent means the top level, and
    // equal first and last mean one row per signal: the second row is announced as 1 to 1. A
    // single signal for 0 to 2 would not do.
    for (int row = 0; row < 3; ++row) {
        QVERIFY(!inserted.at(row).at(0).toModelIndex().isValid());
        QCOMPARE(inserted.at(row).at(1).toInt(), row);
        QCOMPARE(inserted.at(row).at(2).toInt(), row);
    }
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.property("count").toInt(), 3);
}

void DtcListViewDataModelTest::resetAndAssignResetTheViews()
{
    DtcListViewDataModel model;
    appendThree(model);
    // The spies are created after the rows were added, so their counts start at zero here.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy countChanged(&model, &DtcListViewDataModel::countChanged);

    model.reset();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(countChanged.count(), 1);
    QCOMPARE(model.rowCount(), 0);

    // An empty list told again that it is empty: the views are reset, the count did not change.
    model.reset();
    QCOMPARE(reset.count(), 2);
    QCOMPARE(countChanged.count(), 1);

    model.assign({ { QStringLiteral("P0300"), QStringLiteral("Random/Multiple Cylinder Misfire Detected"),
                     QStringLiteral("Powertrain") } });
    QCOMPARE(reset.count(), 3);
    // The count went from 3 to 0, stayed at 0 and then became 1: three resets but only two
    // changes.
    QCOMPARE(countChanged.count(), 2);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0), DtcListViewDataModel::CODE_ROLE).toString(), QStringLiteral("P0300"));
}

void DtcListViewDataModelTest::dataByRole_data()
{
    // Roles are written as plain numbers to pin their values, so renumbering the enum in the model
    // would show up here. Qt::UserRole is 256 and lies well beyond the three roles in use.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("code") << 0 << 33 << QVariant(QStringLiteral("P0133"));
    QTest::newRow("description") << 1 << 34 << QVariant(QStringLiteral("System Too Lean (Bank 1)"));
    QTest::newRow("system") << 2 << 35 << QVariant(QStringLiteral("Network"));
    QTest::newRow("default role") << 0 << 0 << QVariant();
    QTest::newRow("edit role") << 0 << int(Qt::EditRole) << QVariant();
    QTest::newRow("role below code") << 0 << 32 << QVariant();
    QTest::newRow("role past system") << 0 << 36 << QVariant();
    QTest::newRow("Qt user role") << 0 << int(Qt::UserRole) << QVariant();
}

void DtcListViewDataModelTest::dataByRole()
{
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    DtcListViewDataModel model;
    appendThree(model);

    // QVariant() equals only another invalid variant, so an unknown role may not answer with an
    // empty string.
    QCOMPARE(model.data(model.index(row), role), expected);
}

void DtcListViewDataModelTest::indicesThatNameNoRowGiveNothing()
{
    DtcListViewDataModel model;
    appendThree(model);
    QStringListModel other(QStringList { QStringLiteral("P0133") });

    QVERIFY(!model.data(QModelIndex(), DtcListViewDataModel::CODE_ROLE).isValid());
    // This index has row 0, which exists in the tested model as well; only a check of the model it
    // belongs to can turn it down.
    QVERIFY(!model.data(other.index(0), DtcListViewDataModel::CODE_ROLE).isValid());
    QVERIFY(!model.index(3).isValid());
    QVERIFY(!model.index(0, 1).isValid());

    // An index kept across a reset names a row that is gone.
    const QModelIndex last = model.index(2);
    model.reset();
    QVERIFY(!model.data(last, DtcListViewDataModel::CODE_ROLE).isValid());
    // The model has one row again, but that is row 0, and the old index still points past the end.
    model.append(QStringLiteral("P2000"), QString(), QStringLiteral("Powertrain"));
    QVERIFY(!model.data(last, DtcListViewDataModel::CODE_ROLE).isValid());
}

void DtcListViewDataModelTest::getByRowNumber_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first") << 0
                           << QStringList { QStringLiteral("P0133"),
                                            QStringLiteral("O2 Sensor Circuit Slow Response (Bank 1, Sensor 1)"),
                                            QStringLiteral("Powertrain") };
    QTest::newRow("last") << 2
                          << QStringList { QStringLiteral("U0100"),
                                           QStringLiteral("Lost Communication With ECM/PCM \"A\""),
                                           QStringLiteral("Network") };
    QTest::newRow("one past the end") << 3 << QStringList();
    QTest::newRow("negative") << -1 << QStringList();
    QTest::newRow("far past the end") << 1000000 << QStringList();
}

void DtcListViewDataModelTest::getByRowNumber()
{
    QFETCH(int, row);
    QFETCH(QStringList, expected);
    DtcListViewDataModel model;
    appendThree(model);

    const QVariant result = model.get(row);
    // The type is checked separately because toStringList() also gives an empty list for an
    // invalid variant. A row that does not exist must give a real, empty string list.
    QCOMPARE(result.metaType(), QMetaType::fromType<QStringList>());
    QCOMPARE(result.toStringList(), expected);
}

void DtcListViewDataModelTest::aRowHasNoChildren()
{
    DtcListViewDataModel model;
    appendThree(model);

    // A view that treats the rows as a tree asks for the children of a row; answering 3 here would
    // make it descend without end.
    QCOMPARE(model.rowCount(model.index(0)), 0);
    QVERIFY(!model.index(0, 0, model.index(0)).isValid());
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray> { { 33, "code" }, { 34, "description" }, { 35, "system" } }));
}

void DtcListViewDataModelTest::listViewShowsRowsAppendedAfterItWasCreated()
{
    // Declared before the scene, so the model outlives the QML objects that are bound to it.
    DtcListViewDataModel model;
    QuickScene scene;
    // The name has to be known before the page is loaded, since the page's bindings look it up
    // when they are created.
    scene.setContextProperty(QStringLiteral("testDtcList"), &model);
    QVERIFY(scene.load());
    QObject *page = scene.loadView(QStringLiteral("DtcListTestPage.qml"));
    QVERIFY(page);
    QQuickItem *list = QuickScene::listViewOf(page);
    QObject *countText = QuickScene::find(page, QStringLiteral("countText"));
    QVERIFY(list);
    QVERIFY(countText);
    QCOMPARE(list->property("count").toInt(), 0);

    appendThree(model);

    QTRY_COMPARE(list->property("count").toInt(), 3);
    QCOMPARE(countText->property("text").toString(), QStringLiteral("3"));
    QQuickItem *row = nullptr;
    // The assignment is repeated at each poll until the view has created the item for row 2.
    QTRY_VERIFY((row = QuickScene::delegateAt(list, 2)));
    // The row's dtc and component properties show the model's code and system roles.
    QCOMPARE(row->property("dtc").toString(), QStringLiteral("U0100"));
    QCOMPARE(row->property("description").toString(), QStringLiteral("Lost Communication With ECM/PCM \"A\""));
    QCOMPARE(row->property("component").toString(), QStringLiteral("Network"));
    QVERIFY(row->isVisible());

    model.reset();
    QTRY_COMPARE(list->property("count").toInt(), 0);
    QCOMPARE(countText->property("text").toString(), QStringLiteral("0"));

    model.append(QStringLiteral("P2000"), QStringLiteral("NOx Trap Efficiency Below Threshold (Bank 1)"),
                 QStringLiteral("Powertrain"));
    QTRY_COMPARE(list->property("count").toInt(), 1);
    // The item found earlier belonged to a row removed by the reset, so the pointer must be
    // fetched again before use.
    QTRY_VERIFY((row = QuickScene::delegateAt(list, 0)));
    QCOMPARE(row->property("dtc").toString(), QStringLiteral("P2000"));
}

QTEST_MAIN(DtcListViewDataModelTest)
#include "DtcListViewDataModelTest.moc"
