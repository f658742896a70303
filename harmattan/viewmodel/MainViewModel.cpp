/*
 * Connects the main page's signals to the navigation model and the connection manager. A fixed
 * table of sections supplies both the rows shown and the view that a selected row opens. The
 * connection button only starts an attempt or a close; the outcome comes back through the
 * manager's signals, which set the button's text and enabled state again. An attempt that cannot
 * start leads to a banner and the Settings page instead.
 */
#include "harmattan/viewmodel/MainViewModel.h"

#include "harmattan/ConnectionManager.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/SettingsModel.h"
#include "harmattan/VelInfo.h"
#include "harmattan/viewmodel/MainViewDataModel.h"
#include "libobd/TrLog.h"

#include <QQmlContext>
#include <QVariant>

#include <iterator>

namespace Harmattan {

namespace {

// One row of the main page together with the view it opens. The texts are converted with
// fromLatin1(), so they must stay within Latin-1.
struct Section
{
    const char *title;
    const char *subtitle;
    const char *image;
    NavigationModel::View view;
};

// One row per section, in the order the page lists them.
const Section SECTIONS[] = {
    { "Trouble Codes", "Engine Diagnostic Trouble Codes", "qrc:///mil_off.png", NavigationModel::VIEW_DTC },
    { "DTC Database", "Diagnostic Trouble Code Database", "qrc:///search.png", NavigationModel::VIEW_DTC_DATABASE },
    { "Dashboard", "Visual gauges and counters", "qrc:///monitoring.png", NavigationModel::VIEW_DASHBOARD },
    { "Information", "Information about scantool, ECU, etc.", "qrc:///information.png",
      NavigationModel::VIEW_INFORMATION },
};

const char OPEN_CONNECTION[] = "Open connection";
const char CLOSE_CONNECTION[] = "Close connection";

} // namespace

MainViewModel::MainViewModel(NavigationModel *navigation, ConnectionManager *connectionManager,
                             Obd::SettingsModel *settings, QObject *parent)
    : PageViewModel(connectionManager, SP_CONNECTION_STATUS, parent)
    , m_navigationModel(navigation)
    , m_settings(settings)
    , m_dataModel(new MainViewDataModel(this))
{
    // A row's number equals its position in SECTIONS, which onSelected() relies on to find the
    // view.
    for (const Section &section : SECTIONS) {
        m_dataModel->addRow(QString::fromLatin1(section.title), QString::fromLatin1(section.subtitle),
                            QString::fromLatin1(section.image));
    }
    // The base class follows failed() for the lamp only and does not call onDisconnected(), so the
    // banner and the button need this connection of their own. The base connected first, so the
    // lamp has already changed when onFailed() runs.
    connect(connectionManager, &ConnectionManager::failed, this, &MainViewModel::onFailed);
}

void MainViewModel::init(QQmlContext *context)
{
    context->setContextProperty(QStringLiteral("mainViewDataModel"), m_dataModel);
}

void MainViewModel::attachPage(QObject *page)
{
    setPageProperty("buttonText", QString::fromLatin1(OPEN_CONNECTION));
    connect(page, SIGNAL(connectionButtonClicked()), this, SLOT(onConnectionButtonClicked()));
    connect(page, SIGNAL(settingsButtonClicked()), this, SLOT(onShowSettingsPage()));
    connect(page, SIGNAL(aboutButtonClicked()), this, SLOT(onAboutButtonClicked()));
    connect(page, SIGNAL(clicked(int)), this, SLOT(onSelected(int)));
}

void MainViewModel::onConnectionButtonClicked()
{
    // Closing leaves the button as it is here; onDisconnected() changes it when the manager
    // reports the end.
    if (connectionManager()->isConnected()) {
        connectionManager()->closeConnection();
        return;
    }
    if (connectionManager()->openConnection()) {
        // The button stays disabled during the attempt, until onConnected(), or onDisconnected()
        // directly or by way of onFailed(), enables it again. Each new way for an attempt to end
        // must do the same, or the button stays dead.
        setPageProperty("buttonStatus", false);
        setConnectionStatus(CS_CONNECTING);
        return;
    }
    QString text = QString::fromLatin1(CHECK_SETTINGS);
    const QString problem = m_settings->snapshot().fieldProblem();
    // The problem follows after a space; when no field is at fault, the banner shows
    // CHECK_SETTINGS alone.
    if (!problem.isEmpty())
        text += QLatin1Char(' ') + problem;
    Obd::VelInfo::showText(text);
    onShowSettingsPage();
}

void MainViewModel::onShowSettingsPage()
{
    m_navigationModel->activateView(NavigationModel::VIEW_SETTINGS);
}

void MainViewModel::onAboutButtonClicked()
{
    m_navigationModel->activateView(NavigationModel::VIEW_ABOUT);
}

void MainViewModel::onSelected(int index)
{
    // The row number comes from the page's signal. With four sections 0 to 3 are valid; -1 or 4 is
    // logged and opens nothing.
    if (index < 0 || index >= static_cast<int>(std::size(SECTIONS))) {
        OBD_TRACE(Obd::LL_WARN) << "No section in row " << index;
        return;
    }
    m_navigationModel->activateView(SECTIONS[index].view);
}

void MainViewModel::onConnected()
{
    OBD_TRACE(Obd::LL_DEBUG) << "onConnected";
    setPageProperty("buttonText", QString::fromLatin1(CLOSE_CONNECTION));
    setPageProperty("buttonStatus", true);
}

void MainViewModel::onFailed(const QString &reason)
{
    OBD_TRACE(Obd::LL_DEBUG) << "Connection opening failed: " << reason.toStdString();
    Obd::VelInfo::showText(reason, FAILURE_TIMEOUT_MS);
    // A failed attempt leaves the button as a disconnection does: "Open connection", enabled for
    // another try.
    onDisconnected();
}

void MainViewModel::onDisconnected()
{
    OBD_TRACE(Obd::LL_DEBUG) << "onDisconnected";
    setPageProperty("buttonText", QString::fromLatin1(OPEN_CONNECTION));
    setPageProperty("buttonStatus", true);
}

} // namespace Harmattan
