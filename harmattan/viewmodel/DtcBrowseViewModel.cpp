#include "harmattan/viewmodel/DtcBrowseViewModel.h"

#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace Harmattan {

DtcBrowseViewModel::DtcBrowseViewModel(QObject *parent)
    : DtcTableViewModel(QStringLiteral("dtcBrowseListModel"), parent)
{
    applyLetters();
}

void DtcBrowseViewModel::connectPage(QObject *page)
{
    connect(page, SIGNAL(bodyChanged(bool)), this, SLOT(onBodyChanged(bool)));
    connect(page, SIGNAL(chassisChanged(bool)), this, SLOT(onChassisChanged(bool)));
    connect(page, SIGNAL(powertrainChanged(bool)), this, SLOT(onPowertrainChanged(bool)));
    connect(page, SIGNAL(undefinedChanged(bool)), this, SLOT(onUndefinedChanged(bool)));
}

void DtcBrowseViewModel::resetFilter()
{
    // The state of a new page's four checked buttons.
    m_body = m_chassis = m_powertrain = m_undefined = true;
    applyLetters();
}

void DtcBrowseViewModel::onBodyChanged(bool checked)
{
    m_body = checked;
    applyLetters();
}

void DtcBrowseViewModel::onChassisChanged(bool checked)
{
    m_chassis = checked;
    applyLetters();
}

void DtcBrowseViewModel::onPowertrainChanged(bool checked)
{
    m_powertrain = checked;
    applyLetters();
}

void DtcBrowseViewModel::onUndefinedChanged(bool checked)
{
    m_undefined = checked;
    applyLetters();
}

void DtcBrowseViewModel::applyLetters()
{
    QString letters;
    if (m_body)
        letters += QLatin1Char('B');
    if (m_chassis)
        letters += QLatin1Char('C');
    if (m_powertrain)
        letters += QLatin1Char('P');
    if (m_undefined)
        letters += QLatin1Char('U');
    // Only the first letter counts: the other four characters are hexadecimal digits, and many codes of the
    // table have a letter among them ("B00A0"). With no letter on, an empty look-ahead, which never matches,
    // hides every row.
    const QString pattern = letters.isEmpty() ? QStringLiteral("(?!)") : QStringLiteral("^[%1]").arg(letters);
    proxy()->setFilterRegularExpression(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}

} // namespace Harmattan
