#include "harmattan/viewmodel/DtcCodeListViewModel.h"

#include "harmattan/DtcDataModel.h"
#include "harmattan/DtcListViewDataModel.h"

#include <QList>
#include <QQmlContext>
#include <QVariant>

namespace Harmattan {

DtcCodeListViewModel::DtcCodeListViewModel(const QString &contextName, ConnectionManager *connectionManager,
                                           Obd::DtcDataModel *dataModel, Updated updated, Codes codes, State state,
                                           QObject *parent)
    : PageViewModel(connectionManager, SP_CONNECTION_STATUS, parent)
    , m_contextName(contextName)
    , m_dataModel(dataModel)
    , m_codes(codes)
    , m_state(state)
    , m_listModel(new Obd::DtcListViewDataModel(this))
{
    // The page may stay open across a reconnection; the read that follows connecting fills the list.
    connect(m_dataModel, updated, this, &DtcCodeListViewModel::onCodesUpdated);
    connect(m_dataModel, &Obd::DtcDataModel::readStarted, this, &DtcCodeListViewModel::showState);
}

void DtcCodeListViewModel::init(QQmlContext *context)
{
    context->setContextProperty(m_contextName, m_listModel);
}

void DtcCodeListViewModel::attachPage(QObject *)
{
    updateView();
}

void DtcCodeListViewModel::onDisconnected()
{
    // The data model has seen the disconnection first; a read it cut off leaves the codes unknown.
    setPageProperty("listModelCount", 0);
    showState();
    m_listModel->reset();
}

void DtcCodeListViewModel::showState()
{
    setPageProperty("listModelState", int((m_dataModel->*m_state)()));
}

void DtcCodeListViewModel::updateView()
{
    std::vector<Obd::Dtc> codes;
    (m_dataModel->*m_codes)(codes);
    QList<Obd::DtcListViewDataModel::Row> rows;
    rows.reserve(static_cast<qsizetype>(codes.size()));
    // The descriptions are UTF-8: a few hold an en dash ("P00BC–P00BF").
    for (const Obd::Dtc &code : codes) {
        rows.append({ QString::fromStdString(code.code()), QString::fromStdString(code.description()),
                      QString::fromStdString(code.system()) });
    }
    m_listModel->assign(std::move(rows));
    setPageProperty("listModelCount", m_listModel->count());
    showState();
}

void DtcCodeListViewModel::detachPage()
{
    emptyOncePageIsGone([this] { m_listModel->reset(); });
}

void DtcCodeListViewModel::onCodesUpdated(bool success)
{
    if (!page())
        return;
    // A failed read leaves the rows shown; without rows the page says that the codes are not known.
    if (success)
        updateView();
    else
        showState();
}

} // namespace Harmattan
