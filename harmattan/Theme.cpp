/*
 * Holds the inverted flag and signals only real changes, so setting the same value again does not
 * re-evaluate bindings.
 */
#include "harmattan/Theme.h"

namespace Harmattan {

Theme::Theme(QObject *parent)
    : QObject(parent)
{ }

void Theme::setInverted(bool inverted)
{
    if (m_inverted == inverted) {
        return;
    }
    m_inverted = inverted;
    emit invertedChanged();
}

} // namespace Harmattan
