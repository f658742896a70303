#pragma once

#include <QString>

#include <string>

namespace Harmattan {

// Text that came from the adapter or the vehicle, made fit for the pages' plain-text labels. Such text is
// never read as markup, but its control characters still act: a line end breaks a one-line row, and a BEL or
// an ESC sequence ("\x1b[2J") would be passed on to whatever draws or copies the text. Each control character
// is shown as a visible sign instead, so the row shows what the device sent:
//
//     "ELM327\a v1.5"      ->  "ELM327␇ v1.5"      C0 codes 00-1F as their control pictures U+2400-U+241F
//     "OBD\x1b[2J"         ->  "OBD␛[2J"
//     "A\x7f"              ->  "A␡"                DEL as U+2421
//     "A\x9b" (Latin-1)    ->  "A\ufffd"           C1 codes 80-9F as the replacement character U+FFFD
//
// Pure functions; any thread.
namespace DeviceText {

QString forDisplay(const QString &text);
// The device's bytes as they came, one Latin-1 character each: its answers need not be UTF-8.
QString forDisplay(const std::string &bytes);

} // namespace DeviceText
} // namespace Harmattan
