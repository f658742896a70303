/*
 * Rebuilds one list of rows whenever a page is attached or the connection comes up, and empties it
 * when either goes. Both ways in lead to updateView(), which clears leftovers, lets the subclass
 * append its rows if the connection allows it, and then tells the page the count.
 */
#include "harmattan/viewmodel/InformationListViewModel.h"

#include "harmattan/ConnectionManager.h"
#include "harmattan/viewmodel/InfoListViewDataModel.h"
#include "libobd/IObdProxy.h"

#include <QQmlContext>
#include <QVariant>

namespace Harmattan {

InformationListViewModel::InformationListViewModel(const QString &contextName, ConnectionManager *connectionManager,
                                                   QObject *parent)
    : PageViewModel(connectionManager, SP_CONNECTION_STATUS, parent)
    , m_contextName(contextName)
    , m_listModel(new Obd::InfoListViewDataModel(this))
{ }

void InformationListViewModel::init(QQmlContext *context)
{
    context->setContextProperty(m_contextName, m_listModel);
}

void InformationListViewModel::attachPage(QObject *)
{
    updateView();
}

void InformationListViewModel::onConnected()
{
    // Without a page the list stays empty; attachPage() builds the rows when one arrives.
    if (page() != nullptr)
        updateView();
}

void InformationListViewModel::onDisconnected()
{
    setPageProperty("listModelCount", 0);
    m_listModel->reset();
}

void InformationListViewModel::updateView()
{
    // Rows left from an earlier page whose queued clean-up has not run yet would otherwise be shown twice.
    if (m_listModel->rowCount() > 0)
        m_listModel->reset();
    if (connectionManager()->isConnected() && connectionManager()->proxy()->isOpen())
        appendRows(*m_listModel);
    // Written even when nothing was appended, so a page attached while disconnected shows 0.
    setPageProperty("listModelCount", m_listModel->rowCount());
}

void InformationListViewModel::detachPage()
{
    // If a new page is attached before the queued call runs, the call does nothing and the rows
    // updateView() built for that page survive.
    emptyOncePageIsGone([this] { m_listModel->reset(); });
}

} // namespace Harmattan
