/*
 * Builds the application's object graph in its constructor and takes it apart in its destructor.
 * Shared models come first, since the view models receive them as constructor arguments; then the
 * pages' view models are created, mostly in the same three steps: construct, init() on the root
 * context, hand to the navigation model. The shell's dialog and banner are looked up by object
 * name and passed to static setters. Objects that own updaters are also kept in a list, which the
 * destructor empties before the worker thread stops.
 */
#include "harmattan/Velomir.h"

#include "common/WorkerThread.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/DtcDataModel.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/SettingsModel.h"
#include "harmattan/VelInfo.h"
#include "harmattan/VelQuery.h"
#include "harmattan/viewmodel/AboutViewModel.h"
#include "harmattan/viewmodel/BluetoothSearchViewModel.h"
#include "harmattan/viewmodel/DashboardViewModel.h"
#include "harmattan/viewmodel/DtcBrowseViewModel.h"
#include "harmattan/viewmodel/DtcDatabaseViewModel.h"
#include "harmattan/viewmodel/DtcSearchViewModel.h"
#include "harmattan/viewmodel/DtcViewModel.h"
#include "harmattan/viewmodel/EcuInformationViewModel.h"
#include "harmattan/viewmodel/InformationViewModel.h"
#include "harmattan/viewmodel/MainViewModel.h"
#include "harmattan/viewmodel/PendingDtcViewModel.h"
#include "harmattan/viewmodel/ScantoolInformationViewModel.h"
#include "harmattan/viewmodel/SettingsViewModel.h"
#include "harmattan/viewmodel/StoredDtcViewModel.h"
#include "libobd/TrLog.h"

#include <QQmlContext>
#include <QQuickItem>

namespace Harmattan {

namespace {

// Searched through QObject children and visual children alike: an item's visual parent need not be its QObject
// parent.
QObject *findByName(QObject *from, const QString &name)
{
    if (from == nullptr)
        return nullptr;
    if (from->objectName() == name)
        return from;
    const QObjectList children = from->children();
    for (QObject *child : children) {
        if (QObject *found = findByName(child, name))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(from)) {
        const QList<QQuickItem *> childItems = item->childItems();
        for (QQuickItem *child : childItems) {
            // This one is among children() and was searched above; skipping it keeps its subtree
            // from being walked a second time.
            if (child->parent() == from)
                continue;
            if (QObject *found = findByName(child, name))
                return found;
        }
    }
    return nullptr;
}

} // namespace

Velomir::Velomir(QObject *rootObject, QQmlContext *rootContext, const BluetoothFactory &bluetooth)
    : QObject(nullptr)
{
    m_navigationModel = new NavigationModel(this);
    // Before everything that reads the settings.
    m_settingsModel = new Obd::SettingsModel(this);
    // An empty factory gives a null adapter here, which stands for QtBluetooth. The connection
    // manager is made before the view models that take it.
    m_connectionManager = new ConnectionManager(m_settingsModel, bluetooth ? bluetooth() : nullptr, this);

    m_mainViewModel = new MainViewModel(m_navigationModel, m_connectionManager, m_settingsModel, this);
    m_mainViewModel->init(rootContext);
    rootContext->setContextProperty(QStringLiteral("mainViewModel"), m_mainViewModel);
    // The main page is part of the shell and never opened through the navigation model.
    m_mainViewModel->setView(findObject(rootObject, "mainView"));
    m_navigationModel->setRoot(rootObject);
    // A name missing from the shell hands on null: VelQuery accepts that here and stops the
    // program at its first show().
    Obd::VelQuery::setView(findObject(rootObject, "queryDialog"));
    Obd::VelInfo::setView(findObject(rootObject, "infoBanner"));

    // Its construction starts the worker thread.
    m_dtcDataModel = new Obd::DtcDataModel(m_connectionManager, this);
    // Registered before the dashboard, so it is deleted before it, while the view models that were
    // given it still exist: their destructors must not use it.
    addUpdaterOwner(m_dtcDataModel);

    m_dtcViewModel = new DtcViewModel(m_navigationModel, m_connectionManager, m_dtcDataModel, this);
    m_navigationModel->setDtcViewModel(m_dtcViewModel);

    m_storedDtcViewModel = new StoredDtcViewModel(m_connectionManager, m_dtcDataModel, this);
    // init() runs before the hand-over, so the names it publishes are in the root context by the
    // time the navigation model can open the page; the blocks below keep this order.
    m_storedDtcViewModel->init(rootContext);
    m_navigationModel->setStoredDtcViewModel(m_storedDtcViewModel);

    m_pendingDtcViewModel = new PendingDtcViewModel(m_connectionManager, m_dtcDataModel, this);
    m_pendingDtcViewModel->init(rootContext);
    m_navigationModel->setPendingDtcViewModel(m_pendingDtcViewModel);

    m_dtcDatabaseViewModel = new DtcDatabaseViewModel(m_navigationModel, this);
    m_dtcDatabaseViewModel->init(rootContext);
    m_navigationModel->setDtcDatabaseViewModel(m_dtcDatabaseViewModel);

    m_dtcSearchViewModel = new DtcSearchViewModel(this);
    m_dtcSearchViewModel->init(rootContext);
    m_navigationModel->setDtcSearchViewModel(m_dtcSearchViewModel);

    m_dtcBrowseViewModel = new DtcBrowseViewModel(this);
    m_dtcBrowseViewModel->init(rootContext);
    m_navigationModel->setDtcBrowseViewModel(m_dtcBrowseViewModel);

    m_informationViewModel = new InformationViewModel(m_navigationModel, m_connectionManager, this);
    m_informationViewModel->init(rootContext);
    m_navigationModel->setInformationViewModel(m_informationViewModel);

    m_scantoolInformationViewModel = new ScantoolInformationViewModel(m_connectionManager, this);
    m_scantoolInformationViewModel->init(rootContext);
    m_navigationModel->setScantoolInformationViewModel(m_scantoolInformationViewModel);

    m_ecuInformationViewModel = new EcuInformationViewModel(m_connectionManager, this);
    m_ecuInformationViewModel->init(rootContext);
    m_navigationModel->setEcuInformationViewModel(m_ecuInformationViewModel);

    m_settingsViewModel = new SettingsViewModel(m_settingsModel, m_navigationModel, this);
    m_settingsViewModel->init(rootContext);
    m_navigationModel->setSettingsViewModel(m_settingsViewModel);

    // The factory is called a second time, because the search takes its discovery as a child and
    // must not share the connection manager's. Without a factory the shorter constructor makes a
    // QtBluetooth one.
    m_bluetoothSearchViewModel = bluetooth ? new BluetoothSearchViewModel(m_settingsModel, bluetooth(), this)
                                           : new BluetoothSearchViewModel(m_settingsModel, this);
    m_bluetoothSearchViewModel->init(rootContext);
    m_navigationModel->setBluetoothSearchViewModel(m_bluetoothSearchViewModel);

    m_aboutViewModel = new AboutViewModel(this);
    m_aboutViewModel->init(rootContext);
    m_navigationModel->setAboutViewModel(m_aboutViewModel);

    auto *dashboardViewModel = new DashboardViewModel(m_connectionManager, this);
    dashboardViewModel->init(rootContext);
    m_navigationModel->setDashboardViewModel(dashboardViewModel);
    // The dashboard's updaters live on the worker thread, so it joins the list rather than waiting
    // for the destruction of the remaining children, which comes after that thread has stopped.
    addUpdaterOwner(dashboardViewModel);
}

Velomir::~Velomir()
{
    m_connectionManager->shutdown();
    // Deleting a child takes it out of this object's child list, so QObject's destructor does not
    // delete it again.
    for (QObject *owner : std::as_const(m_updaterOwners))
        delete owner;
    m_updaterOwners.clear();
    Obd::WorkerThread::shutdown();
}

QObject *Velomir::findObject(QObject *root, const char *objectName)
{
    QObject *found = findByName(root, QString::fromLatin1(objectName));
    if (found == nullptr)
        OBD_TRACE(Obd::LL_ERROR) << "No object named " << objectName << " in the QML shell";
    return found;
}

void Velomir::addUpdaterOwner(QObject *owner)
{
    if (owner->parent() != this)
        owner->setParent(this);
    // The destructor deletes what is listed, so an owner is added once and not deleted elsewhere.
    m_updaterOwners.append(owner);
}

} // namespace Harmattan
