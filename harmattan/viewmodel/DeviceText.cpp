/*
 * Control characters are replaced one for one in a copy of the text, so its length and the
 * positions in it stay the same. The byte overload widens to Latin-1 first and then takes the same
 * path.
 */
#include "harmattan/viewmodel/DeviceText.h"

namespace Harmattan {
namespace DeviceText {

namespace {

constexpr char16_t CONTROL_PICTURES = 0x2400;
constexpr char16_t SYMBOL_FOR_DELETE = 0x2421;
constexpr char16_t C0_END = 0x20;
constexpr char16_t DELETE = 0x7f;

} // namespace

QString forDisplay(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        const char16_t code = c.unicode();
        // The control pictures keep the order of the C0 codes, so BEL 0x07 becomes U+2407. DEL is
        // tested before the category, because it is an Other_Control too and would otherwise
        // become U+FFFD.
        if (code < C0_END)
            c = QChar(char16_t(CONTROL_PICTURES + code));
        else if (code == DELETE)
            c = QChar(SYMBOL_FOR_DELETE);
        else if (c.category() == QChar::Other_Control)
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

QString forDisplay(const std::string &bytes)
{
    return forDisplay(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace DeviceText
} // namespace Harmattan
