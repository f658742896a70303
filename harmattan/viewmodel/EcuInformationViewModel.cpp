#include "harmattan/viewmodel/EcuInformationViewModel.h"

#include "harmattan/ConnectionManager.h"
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
    if (!ecu)
        return;
    // The vehicle's bytes as they came, one character each: an ECU name need not be UTF-8.
    rows.append(QStringLiteral("OBD Standard"), QString::fromLatin1(ecu->obdStandardName()));
    rows.append(QStringLiteral("Protocol"), QString::fromLatin1(ecu->protocolName()));
    rows.append(QStringLiteral("Name"), QString::fromLatin1(ecu->name()));
    rows.append(QStringLiteral("Description"), QString::fromLatin1(ecu->description()));
}

} // namespace Harmattan
