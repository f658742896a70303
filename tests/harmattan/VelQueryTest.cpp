/*
 * Checks that VelQuery fills the shared dialog, opens it and passes the user's answer on to the
 * query that asked, once for each time it was shown. init() gives every test a new QML dialog
 * through setView(), and answer() plays the user by calling the dialog's functions. A query
 * listens from show() until the answer or until another query takes the dialog over, and can then
 * be shown again. Signal spies count what each query heard.
 */
#include "harmattan/VelQuery.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using Obd::VelQuery;

namespace {

// The shell's query dialog as far as the wrapper sees it. "open" records the four texts as they were when it
// ran; accept() and reject() stand for the user's buttons.
const char DIALOG_QML[] = R"(
import QtQml
QtObject {
    property string titleText
    property string message
    property string acceptButtonText
    property string rejectButtonText
    property int opens: 0
    property string openedWith
    signal accepted()
    signal rejected()
    function open() {
        opens++
        openedWith = [titleText, message, acceptButtonText, rejectButtonText].join("|")
    }
    function accept() { accepted() }
    function reject() { rejected() }
}
)";

} // namespace

class VelQueryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fillsTheDialogBeforeOpeningIt();
    void relaysTheAnswerOnceThenLetsGo_data();
    void relaysTheAnswerOnceThenLetsGo();
    void eachQueryHearsOnlyItsOwnAnswer();
    void showingTwiceRelaysOneAnswer();
    void aQueryReplacedBeforeTheAnswerHearsNothing();
    void theOwnerMayAskAgainFromItsAnswer();

private:
    void answer(bool accept);
    std::unique_ptr<VelQuery> clearCodesQuery();

    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_dialog;
};

void VelQueryTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QQmlComponent component(&m_engine);
    component.setData(DIALOG_QML, QUrl());
    m_dialog.reset(component.create());
    QVERIFY2(m_dialog, qPrintable(component.errorString()));
    // The view is shared by all queries, which is why the tests with two of them can show one
    // replacing the other.
    VelQuery::setView(m_dialog.get());
}

void VelQueryTest::cleanup()
{
    VelQuery::setView(nullptr);
    m_dialog.reset();
}

void VelQueryTest::answer(bool accept)
{
    // The call is direct, as dialog and test share a thread, so the answer has been relayed when
    // this returns and the spies need no waiting. A failing QVERIFY leaves only this helper; the
    // calling test runs on, though it is marked as failed.
    QVERIFY(QMetaObject::invokeMethod(m_dialog.get(), accept ? "accept" : "reject"));
}

// Returns a query that is filled but not yet shown, so a test can attach its spies before anything
// happens.
std::unique_ptr<VelQuery> VelQueryTest::clearCodesQuery()
{
    auto query = std::make_unique<VelQuery>();
    query->setTitle(QStringLiteral("Clear diagnostic info?"));
    query->setText(QStringLiteral("Clearing the diagnostic info will:\n -reset Check Engine Light"));
    query->setButtonTexts(QStringLiteral("Clear Codes"), QStringLiteral("Cancel"));
    return query;
}

void VelQueryTest::fillsTheDialogBeforeOpeningIt()
{
    auto query = clearCodesQuery();
    // Setting the texts must not reach the dialog, which another query may be using at that
    // moment.
    QCOMPARE(m_dialog->property("titleText").toString(), QString());

    query->show();
    QCOMPARE(m_dialog->property("opens").toInt(), 1);
    // The texts were joined inside open() as title, message, accept and reject, so a text written
    // too late would be absent here.
    QCOMPARE(m_dialog->property("openedWith").toString(),
             QStringLiteral("Clear diagnostic info?|Clearing the diagnostic info will:\n -reset Check Engine "
                            "Light|Clear Codes|Cancel"));
}

void VelQueryTest::relaysTheAnswerOnceThenLetsGo_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("rejected") << false;
}

void VelQueryTest::relaysTheAnswerOnceThenLetsGo()
{
    QFETCH(bool, accept);
    auto query = clearCodesQuery();
    QSignalSpy accepted(query.get(), &VelQuery::accepted);
    QSignalSpy rejected(query.get(), &VelQuery::rejected);

    query->show();
    answer(accept);
    QCOMPARE(accepted.count(), accept ? 1 : 0);
    QCOMPARE(rejected.count(), accept ? 0 : 1);

    // Idle again: the dialog's later answers are no longer this query's.
    answer(true);
    // Both kinds of answer are tried, as the query has to let go of both signals whichever one it
    // was given. The sum stays at 1.
    answer(false);
    QCOMPARE(accepted.count() + rejected.count(), 1);

    // Shown again with the texts it kept.
    query->show();
    QCOMPARE(m_dialog->property("opens").toInt(), 2);
    QVERIFY(m_dialog->property("openedWith").toString().startsWith(QStringLiteral("Clear diagnostic info?|")));
    answer(accept);
    // The spies go on counting from the first round, so 2 is one answer per showing. A connection
    // left over from the first showing would make it 3.
    QCOMPARE(accepted.count(), accept ? 2 : 0);
    QCOMPARE(rejected.count(), accept ? 0 : 2);
}

void VelQueryTest::eachQueryHearsOnlyItsOwnAnswer()
{
    VelQuery first;
    first.setTitle(QStringLiteral("first"));
    VelQuery second;
    second.setTitle(QStringLiteral("second"));
    QSignalSpy firstAccepted(&first, &VelQuery::accepted);
    QSignalSpy firstRejected(&first, &VelQuery::rejected);
    QSignalSpy secondAccepted(&second, &VelQuery::accepted);

    first.show();
    // The first query is answered before the second is shown, so it must already have stopped
    // listening when the second is accepted.
    answer(false);
    second.show();
    QCOMPARE(m_dialog->property("titleText").toString(), QStringLiteral("second"));
    answer(true);

    QCOMPARE(firstRejected.count(), 1);
    QCOMPARE(firstAccepted.count(), 0);
    QCOMPARE(secondAccepted.count(), 1);
}

void VelQueryTest::showingTwiceRelaysOneAnswer()
{
    auto query = clearCodesQuery();
    QSignalSpy accepted(query.get(), &VelQuery::accepted);
    query->show();
    query->show();
    QCOMPARE(m_dialog->property("opens").toInt(), 2);

    answer(true);
    // Two openings but one answer: the second show() must not connect the query a second time, or
    // this would be 2.
    QCOMPARE(accepted.count(), 1);
}

void VelQueryTest::aQueryReplacedBeforeTheAnswerHearsNothing()
{
    VelQuery replaced;
    replaced.setTitle(QStringLiteral("replaced"));
    VelQuery shown;
    shown.setTitle(QStringLiteral("shown"));
    QSignalSpy replacedAccepted(&replaced, &VelQuery::accepted);
    QSignalSpy shownAccepted(&shown, &VelQuery::accepted);

    replaced.show();
    // Takes the dialog over while the first query is still waiting. The answer belongs to the
    // question on display, so the replaced query hears neither signal.
    shown.show();
    answer(true);

    QCOMPARE(replacedAccepted.count(), 0);
    QCOMPARE(shownAccepted.count(), 1);
}

void VelQueryTest::theOwnerMayAskAgainFromItsAnswer()
{
    auto query = clearCodesQuery();
    int answers = 0;
    connect(query.get(), &VelQuery::rejected, this, [&] {
        // Asks again on the first answer only. show() runs here while rejected() is still being
        // emitted, so the query must have let go of the old question before emitting; doing it
        // afterwards would cut off the new one.
        if (++answers == 1)
            query->show();
    });

    query->show();
    answer(false);
    // The first rejection must not count as the answer to the question it has just reopened: one
    // answer, two openings.
    QCOMPARE(answers, 1);
    QCOMPARE(m_dialog->property("opens").toInt(), 2);
    // The question asked from the first answer is still waiting for its own.
    answer(false);
    QCOMPARE(answers, 2);
}

QTEST_MAIN(VelQueryTest)
#include "VelQueryTest.moc"
