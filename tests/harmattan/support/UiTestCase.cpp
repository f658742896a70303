/*
 * Isolates the settings store once, then arms the warning check and empties the store before each
 * test.
 */
#include "tests/harmattan/support/UiTestCase.h"

#include "tests/harmattan/support/QuickScene.h"

#include <QSettings>
#include <QTest>

namespace VelomirTest {

void UiTestCase::initTestCase()
{
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
}

void UiTestCase::init()
{
    QuickScene::failOnWarnings();
    QSettings().clear();
}

} // namespace VelomirTest
