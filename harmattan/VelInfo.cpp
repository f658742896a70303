#include "harmattan/VelInfo.h"

#include <QCoreApplication>
#include <QThread>
#include <QVariant>
#include <QtGlobal>

namespace Obd {

QPointer<QObject> VelInfo::m_view;

VelInfo::VelInfo(QObject *parent)
    : QObject(parent)
{ }

void VelInfo::setView(QObject *view)
{
    m_view = view;
}

void VelInfo::showText(const QString &text, int timeout)
{
    VelInfo info;
    info.setText(text);
    info.setTimeout(timeout);
    info.show();
}

void VelInfo::setText(const QString &text)
{
    m_text = text;
}

void VelInfo::setIconSource(const QString &url)
{
    m_iconSource = url;
}

void VelInfo::setTimeout(int timeout)
{
    m_timeout = timeout;
}

void VelInfo::show()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr)
        qFatal("VelInfo::show: assertion \"QCoreApplication::instance() != 0\" failed");
    if (QThread::currentThread() == application->thread()) {
        showOnBanner(m_text, m_iconSource, m_timeout);
        return;
    }
    // The application object lives on the GUI thread until main() returns, unlike the banner, which may go
    // with the QML scene; so the call is queued on it and the banner is looked up only once it runs.
    QMetaObject::invokeMethod(
            application,
            [text = m_text, iconSource = m_iconSource, timeout = m_timeout] {
                showOnBanner(text, iconSource, timeout);
            },
            Qt::QueuedConnection);
}

void VelInfo::showOnBanner(const QString &text, const QString &iconSource, int timeout)
{
    if (m_view.isNull())
        qFatal("VelInfo::show: assertion \"m_view != 0\" failed");
    m_view->setProperty("text", text);
    m_view->setProperty("iconSource", iconSource);
    m_view->setProperty("timeout", timeout);
    QMetaObject::invokeMethod(m_view.data(), "show");
}

} // namespace Obd
