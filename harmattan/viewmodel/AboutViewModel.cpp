/*
 * Hands the About page its version text whenever one is attached.
 */
#include "harmattan/viewmodel/AboutViewModel.h"

#include <QVariant>

namespace Harmattan {

AboutViewModel::AboutViewModel(QObject *parent)
    : PageViewModel(parent)
{ }

QString AboutViewModel::versionText()
{
    // VELOMIR_VERSION must expand to a string literal for this to compile.
    return QStringLiteral("Velomir %1").arg(QStringLiteral(VELOMIR_VERSION));
}

void AboutViewModel::attachPage(QObject *)
{
    setPageProperty("versionText", versionText());
}

} // namespace Harmattan
