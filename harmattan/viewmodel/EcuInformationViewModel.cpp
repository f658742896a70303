/*
 * Fills the ECU page's list from the proxy's first ECU, passing each text through
 * DeviceText::forDisplay() on its way into a row. The base class decides when this happens: its
 * updateView() calls appendRows() and then reports the row count to the page.
 */
#include "harmattan/viewmodel/EcuInformationViewModel.h"

#include "harmattan/ConnectionManager.h"
#include "harmattan/viewmodel/DeviceText.h"
#include "harmattan/viewmodel/InfoListViewDataModel.h"
#include "libobd/Ecu.h"
#include "libobd/IObdProxy.h"

#include <memory>

namespace Harmattan {

EcuInformationViewModel::EcuInformationViewModel(ConnectionManager *connectionManager, QObject *parent)
    : InformationListViewModel(QStringLiteral("ecuListModel"), connectionManager, parent)
{ }

void EcuInformationViewModel::appendRows(Obd::InfoListViewDataModel &rows)
{
    const std::shared_ptr<Obd::Ecu> ecu = connectionManager()->proxy()->firstEcu();
    // Without an ECU the list stays empty, so the page gets a listModelCount of 0.
    if (!ecu)
        return;
    rows.append(QStringLiteral("OBD Standard"), DeviceText::forDisplay(ecu->obdStandardName()));
    rows.append(QStringLiteral("Protocol"), DeviceText::forDisplay(ecu->protocolName()));
    rows.append(QStringLiteral("Name"), DeviceText::forDisplay(ecu->name()));
    rows.append(QStringLiteral("Description"), DeviceText::forDisplay(ecu->description()));
}

} // namespace Harmattan
