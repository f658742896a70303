#pragma once

#include "bench/OffscreenApplication.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/Launcher.h"
#include "harmattan/MeterGauge.h"
#include "harmattan/NumericGauge.h"
#include "harmattan/QuickPlatform.h"
#include "harmattan/Velomir.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace VelomirBench {

// The program as main() builds it over the offscreen application: the shell loaded into the launcher's view and
// the controller over it, with a settings store of its own that holds Wi-Fi to 127.0.0.1 at the port, as the
// Settings page leaves it. A benchmark builds one after its simulator listens and looks at error() first.
//
// GUI thread. The controller goes before the view, as at the end of main().
class OffscreenProgram
{
public:
    OffscreenProgram(const char *programName, unsigned short port)
    {
        ensureOffscreenApplication(programName);
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("Vantrel"));
        QCoreApplication::setApplicationName(QStringLiteral("Velomir"));
        {
            QSettings store;
            store.setValue(QStringLiteral("connectivity/connectionMethod"), 1);
            store.setValue(QStringLiteral("connectivity/defaultIpAddress"), QStringLiteral("127.0.0.1"));
            store.setValue(QStringLiteral("connectivity/defaultIpPort"), QString::number(port));
        }

        Obd::NumericGauge::registerQmlType();
        Harmattan::MeterGauge::registerQmlType();
        m_view.reset(Harmattan::Launcher::view());
        Harmattan::QuickPlatform::install(m_view->engine());
        m_view->setSource(QUrl(QStringLiteral("qrc:/qml/main.qml")));
        if (m_view->status() != QQuickView::Ready || m_view->rootObject() == nullptr) {
            m_error = "the shell did not load";
            return;
        }
        m_view->show();
        m_controller = std::make_unique<Harmattan::Velomir>(m_view->rootObject(), m_view->rootContext());
        m_manager = m_controller->findChild<Harmattan::ConnectionManager *>();
        if (m_manager == nullptr)
            m_error = "no connection manager";
    }

    ~OffscreenProgram()
    {
        m_controller.reset();
        m_view.reset();
    }

    OffscreenProgram(const OffscreenProgram &) = delete;
    OffscreenProgram &operator=(const OffscreenProgram &) = delete;

    // Null when the program was built; otherwise what failed.
    const char *error() const { return m_error; }
    QQuickView *view() const { return m_view.get(); }
    Harmattan::Velomir *controller() const { return m_controller.get(); }
    Harmattan::ConnectionManager *manager() const { return m_manager; }

private:
    QTemporaryDir m_home;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<Harmattan::Velomir> m_controller;
    Harmattan::ConnectionManager *m_manager = nullptr;
    const char *m_error = nullptr;
};

} // namespace VelomirBench
