/*
 * Fills the page's list from a snapshot: appendRows copies the driver's identification under the
 * exchange lock, lets the lock go, and builds the rows from the copy.
 */
#include "harmattan/viewmodel/ScantoolInformationViewModel.h"

#include "harmattan/ConnectionManager.h"
#include "harmattan/viewmodel/DeviceText.h"
#include "harmattan/viewmodel/InfoListViewDataModel.h"
#include "libobd/ExchangeLock.h"
#include "libobd/IObdProxy.h"
#include "libobd/IScantool.h"

namespace Harmattan {

ScantoolInformationViewModel::ScantoolInformationViewModel(ConnectionManager *connectionManager, QObject *parent)
    : InformationListViewModel(QStringLiteral("scantoolListModel"), connectionManager, parent)
{ }

void ScantoolInformationViewModel::appendRows(Obd::InfoListViewDataModel &rows)
{
    Obd::IObdProxy *proxy = connectionManager()->proxy();
    Obd::IScantool::Info info;
    {
        Obd::ExchangeLock lock(*proxy);
        const Obd::IScantool *scantool = proxy->scantool();
        // Without a driver no row is appended; the early return also releases the lock.
        if (scantool == nullptr)
            return;
        // Copied by value, so the rows below need neither the lock nor the driver.
        info = scantool->info();
    }
    rows.append(QStringLiteral("Scantool"), DeviceText::forDisplay(info.name));
    rows.append(QStringLiteral("Manufacturer"), DeviceText::forDisplay(info.description));
    rows.append(QStringLiteral("Version"), DeviceText::forDisplay(info.version));
}

} // namespace Harmattan
