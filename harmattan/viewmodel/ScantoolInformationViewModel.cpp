#include "harmattan/viewmodel/ScantoolInformationViewModel.h"

#include "harmattan/ConnectionManager.h"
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
        if (scantool == nullptr)
            return;
        info = scantool->info();
    }
    // The adapter's bytes as they came, one character each: its answers need not be UTF-8.
    rows.append(QStringLiteral("Scantool"), QString::fromLatin1(info.name));
    rows.append(QStringLiteral("Manufacturer"), QString::fromLatin1(info.description));
    rows.append(QStringLiteral("Version"), QString::fromLatin1(info.version));
}

} // namespace Harmattan
