#include "common/ResultHandOff.h"
#include "common/ObdParameterUpdater.h"
#include "common/WorkerThread.h"
#include "libobd/Ecu.h"
#include "libobd/powertrain/EngineRpm.h"
#include "tests/support/DriverProxy.h"
#include "tests/support/StubScantool.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

using Obd::ObdParameterUpdater;
using Obd::WorkerThread;
using VelomirTest::DriverProxy;
using VelomirTest::StubScantool;

namespace {

// An adapter with headers off whose n-th answer is an engine speed of n x 1000 rpm:
//     41 0C 0F A0   (0x0FA0 = 4000 quarter revolutions, 1000 rpm), then 41 0C 1F 40 (2000 rpm), ...
// Only the worker thread calls it.
class CountingScantool : public StubScantool
{
public:
    CountingScantool() { headers = false; }

    bool answer(const std::vector<unsigned char> &, std::vector<unsigned char> &response, int) override
    {
        char text[16];
        std::snprintf(text, sizeof text, "410C%04X", ++m_requests * 1000u * 4u);
        response.assign(text, text + 8);
        return true;
    }

private:
    std::atomic<unsigned> m_requests { 0 };
};

const Obd::Ecu ECU_0(0, Obd::PROTOCOL_ISO_15765_4_11BIT, std::string());

// An owner as the application's are: the parameter and then its updater as members, so the updater goes
// first; results come as the signal delivered().
class Owner : public QObject
{
    Q_OBJECT

public:
    explicit Owner(Obd::IObdProxy *proxy)
        : updater(new ObdParameterUpdater(&rpm))
    {
        updater->moveToThread(WorkerThread::instance());
        updater->setProxy(proxy);
    }

    void request() { QMetaObject::invokeMethod(updater.get(), &ObdParameterUpdater::update, Qt::QueuedConnection); }

    Obd::EngineRpm rpm { 1 };
    ObdParameterUpdater::Pointer updater;

signals:
    void delivered(unsigned rpm);
};

} // namespace

class ResultHandOffTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void copiesOnTheWorkerAndDeliversOnTheOwnersThread_data();
    void copiesOnTheWorkerAndDeliversOnTheOwnersThread();
    void eachCopyIsTakenInsideItsOwnRequest();
    void nothingIsDeliveredToAnOwnerThatIsGone();
};

void ResultHandOffTest::cleanup()
{
    WorkerThread::shutdown();
}

void ResultHandOffTest::copiesOnTheWorkerAndDeliversOnTheOwnersThread_data()
{
    QTest::addColumn<bool>("toSignal");
    QTest::newRow("to a functor") << false;
    QTest::newRow("to the owner's signal") << true;
}

void ResultHandOffTest::copiesOnTheWorkerAndDeliversOnTheOwnersThread()
{
    QFETCH(bool, toSignal);
    CountingScantool scantool;
    DriverProxy proxy(&scantool);
    Owner owner(&proxy);
    std::atomic<QThread *> copiedOn { nullptr };
    QThread *deliveredOn = nullptr;
    QList<unsigned> delivered;
    const auto copy = [&](bool success) -> unsigned {
        copiedOn = QThread::currentThread();
        return success ? owner.rpm.value(ECU_0) : 0u;
    };
    const auto record = [&](unsigned rpm) {
        deliveredOn = QThread::currentThread();
        delivered.append(rpm);
    };
    if (toSignal) {
        Obd::ResultHandOff::connect(owner.updater.get(), &owner, copy, &Owner::delivered);
        connect(&owner, &Owner::delivered, this, record, Qt::DirectConnection);
    } else {
        Obd::ResultHandOff::connect(owner.updater.get(), &owner, copy, record);
    }

    owner.request();

    QTRY_COMPARE_WITH_TIMEOUT(delivered, QList<unsigned> { 1000 }, 10000);
    QCOMPARE(copiedOn.load(), static_cast<QThread *>(WorkerThread::instance()));
    QCOMPARE(deliveredOn, QThread::currentThread());
}

void ResultHandOffTest::eachCopyIsTakenInsideItsOwnRequest()
{
    CountingScantool scantool;
    DriverProxy proxy(&scantool);
    Owner owner(&proxy);
    QSemaphore copied;
    QList<unsigned> delivered;
    Obd::ResultHandOff::connect(
            owner.updater.get(), &owner,
            [&](bool) {
                const unsigned rpm = owner.rpm.value(ECU_0);
                copied.release();
                return rpm;
            },
            [&](unsigned rpm) { delivered.append(rpm); });

    for (int i = 0; i < 3; ++i)
        owner.request();
    // The owner's thread takes no event until the worker has run all three: a copy read later than inside its
    // request would see the last answer three times.
    QVERIFY(copied.tryAcquire(3, 10000));

    QTRY_COMPARE_WITH_TIMEOUT(delivered, (QList<unsigned> { 1000, 2000, 3000 }), 10000);
}

void ResultHandOffTest::nothingIsDeliveredToAnOwnerThatIsGone()
{
    CountingScantool scantool;
    DriverProxy proxy(&scantool);
    auto owner = std::make_unique<Owner>(&proxy);
    Owner *target = owner.get();
    QSemaphore copied;
    int deliveries = 0;
    Obd::ResultHandOff::connect(
            owner->updater.get(), target,
            [&copied, target](bool) {
                const unsigned rpm = target->rpm.value(ECU_0);
                copied.release();
                return rpm;
            },
            [&deliveries, target](unsigned rpm) {
                target->setObjectName(QString::number(rpm));
                ++deliveries;
            });

    owner->request();
    QVERIFY(copied.tryAcquire(1, 10000));
    // The copy is on its way to the owner's thread, which has not taken it yet.
    owner.reset();
    QCoreApplication::sendPostedEvents();

    QCOMPARE(deliveries, 0);
}

QTEST_GUILESS_MAIN(ResultHandOffTest)
#include "ResultHandOffTest.moc"
