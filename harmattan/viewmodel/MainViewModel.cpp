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
    : QObject(parent)
    , m_navigationModel(navigation)
    , m_connectionManager(connectionManager)
    , m_settings(settings)
    , m_dataModel(new MainViewDataModel(this))
{
    for (const Section &section : SECTIONS) {
        m_dataModel->addRow(QString::fromLatin1(section.title), QString::fromLatin1(section.subtitle),
                            QString::fromLatin1(section.image));
    }
    connect(m_connectionManager, &ConnectionManager::connected, this, &MainViewModel::onConnected);
    connect(m_connectionManager, &ConnectionManager::failed, this, &MainViewModel::onFailed);
    connect(m_connectionManager, &ConnectionManager::disconnected, this, &MainViewModel::onDisconnected);
}

void MainViewModel::init(QQmlContext *context)
{
    context->setContextProperty(QStringLiteral("mainViewDataModel"), m_dataModel);
}

void MainViewModel::setView(QObject *page)
{
    m_view = page;
    if (m_view == nullptr)
        return;
    setPageProperty("buttonText", QString::fromLatin1(OPEN_CONNECTION));
    connect(m_view, SIGNAL(connectionButtonClicked()), this, SLOT(onConnectionButtonClicked()));
    connect(m_view, SIGNAL(settingsButtonClicked()), this, SLOT(onShowSettingsPage()));
    connect(m_view, SIGNAL(aboutButtonClicked()), this, SLOT(onAboutButtonClicked()));
    connect(m_view, SIGNAL(clicked(int)), this, SLOT(onSelected(int)));
}

void MainViewModel::onConnectionButtonClicked()
{
    if (m_connectionManager->isConnected()) {
        m_connectionManager->closeConnection();
        return;
    }
    if (m_connectionManager->openConnection()) {
        setPageProperty("buttonStatus", false);
        setPageProperty("connectionStatus", CS_CONNECTING);
        return;
    }
    QString text = QString::fromLatin1(CHECK_SETTINGS);
    const QString problem = m_settings->snapshot().fieldProblem();
    if (!problem.isEmpty())
        text += QLatin1Char(' ') + problem;
    Obd::VelInfo banner;
    banner.setText(text);
    banner.show();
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
    if (index < 0 || index >= static_cast<int>(std::size(SECTIONS))) {
        OBD_TRACE(Obd::LL_WARN) << "No section in row " << index;
        return;
    }
    m_navigationModel->activateView(SECTIONS[index].view);
}

void MainViewModel::onConnected()
{
    OBD_TRACE(Obd::LL_DEBUG) << "onConnected";
    setPageProperty("connectionStatus", CS_CONNECTED);
    setPageProperty("buttonText", QString::fromLatin1(CLOSE_CONNECTION));
    setPageProperty("buttonStatus", true);
}

void MainViewModel::onFailed(const QString &reason)
{
    OBD_TRACE(Obd::LL_DEBUG) << "Connection opening failed: " << reason.toStdString();
    Obd::VelInfo banner;
    banner.setText(reason);
    banner.setTimeout(FAILURE_TIMEOUT_MS);
    banner.show();
    onDisconnected();
}

void MainViewModel::onDisconnected()
{
    OBD_TRACE(Obd::LL_DEBUG) << "onDisconnected";
    setPageProperty("connectionStatus", CS_NOT_CONNECTED);
    setPageProperty("buttonText", QString::fromLatin1(OPEN_CONNECTION));
    setPageProperty("buttonStatus", true);
}

void MainViewModel::setPageProperty(const char *name, const QVariant &value)
{
    if (m_view != nullptr)
        m_view->setProperty(name, value);
}

} // namespace Harmattan
