/*
 * Lends one shared QML dialog to whichever query was shown last. show() connects the dialog's
 * answers to the query and copies the stored texts over; onClosed() undoes the connections after
 * an answer. Both static pointers are QPointers, so a deleted dialog or query reads as null.
 */
#include "harmattan/VelQuery.h"

#include "libobd/TrLog.h"

#include <QVariant>
#include <QtGlobal>

namespace Obd {

QPointer<QObject> VelQuery::m_view;
QPointer<VelQuery> VelQuery::m_holder;

VelQuery::VelQuery(QObject *parent)
    : QObject(parent)
{ }

void VelQuery::setView(QObject *view)
{
    // A null receiver would mean everyone to disconnect() and cut the connections others made to
    // the dialog, hence the check on m_holder.
    if (!m_view.isNull() && !m_holder.isNull())
        m_view->disconnect(m_holder.data());
    m_holder = nullptr;
    m_view = view;
}

void VelQuery::setTitle(const QString &title)
{
    m_title = title;
}

void VelQuery::setText(const QString &text)
{
    m_text = text;
}

void VelQuery::setButtonTexts(const QString &acceptButtonText, const QString &rejectButtonText)
{
    m_acceptButtonText = acceptButtonText;
    m_rejectButtonText = rejectButtonText;
}

void VelQuery::show()
{
    OBD_TRACE(LL_DEBUG) << "show";
    if (m_view.isNull())
        qFatal("VelQuery::show: assertion \"m_view != 0\" failed");

    if (!m_holder.isNull())
        m_view->disconnect(m_holder.data());
    m_holder = this;
    // The relays come before onClosed(), so the owner hears the answer before the relays are dropped.
    connect(m_view.data(), SIGNAL(accepted()), this, SIGNAL(accepted()));
    connect(m_view.data(), SIGNAL(accepted()), this, SLOT(onClosed()));
    connect(m_view.data(), SIGNAL(rejected()), this, SIGNAL(rejected()));
    connect(m_view.data(), SIGNAL(rejected()), this, SLOT(onClosed()));

    // The setters' texts reach the dialog here, so one changed while the question is open appears
    // at the next show().
    m_view->setProperty("titleText", m_title);
    m_view->setProperty("message", m_text);
    m_view->setProperty("acceptButtonText", m_acceptButtonText);
    m_view->setProperty("rejectButtonText", m_rejectButtonText);
    QMetaObject::invokeMethod(m_view.data(), "open");
}

void VelQuery::onClosed()
{
    if (!m_view.isNull())
        m_view->disconnect(this);
    if (m_holder == this)
        m_holder = nullptr;
}

} // namespace Obd
