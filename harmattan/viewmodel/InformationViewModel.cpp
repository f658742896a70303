/*
 * Turns the two selection signals of the menu page into view changes on the navigation model. The
 * base class handles the connection lamp, so this class reacts to no connection signal itself.
 */
#include "harmattan/viewmodel/InformationViewModel.h"

#include "harmattan/NavigationModel.h"

#include <QVariant>

namespace Harmattan {

InformationViewModel::InformationViewModel(NavigationModel *navigationModel, ConnectionManager *connectionManager,
                                           QObject *parent)
    : PageViewModel(connectionManager, SP_CONNECTION_STATUS, parent)
    , m_navigationModel(navigationModel)
{ }

void InformationViewModel::attachPage(QObject *page)
{
    setPageProperty("image", QString::fromLatin1(IMAGE));
    // These signals are looked up by name at run time, so the spelling must match the page's own
    // declaration exactly; a mismatch gives only a warning and a dead menu entry.
    connect(page, SIGNAL(showScantooInformation()), this, SLOT(onShowScantooInformation()));
    connect(page, SIGNAL(showEcuInformation()), this, SLOT(onShowEcuInformation()));
}

void InformationViewModel::onShowScantooInformation()
{
    m_navigationModel->activateView(NavigationModel::VIEW_SCANTOOL_INFORMATION);
}

void InformationViewModel::onShowEcuInformation()
{
    m_navigationModel->activateView(NavigationModel::VIEW_ECU_INFORMATION);
}

} // namespace Harmattan
