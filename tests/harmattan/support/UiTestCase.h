#pragma once

#include "tests/harmattan/support/IsolatedSettings.h"

#include <QObject>

namespace VelomirTest {

// The base of a test case that runs the program's pages: the per-user settings store isolated once for the
// process, before anything reads it, and emptied before each test; any warning, QML's included, fails the test
// it comes in (QuickScene::failOnWarnings). Qt Test runs the base's initTestCase() and init() for the derived
// test case, which declares only its tests.
//
// GUI thread.
class UiTestCase : public QObject
{
    Q_OBJECT

protected:
    using QObject::QObject;

private slots:
    void initTestCase();
    void init();

private:
    IsolatedSettings m_store;
};

} // namespace VelomirTest
