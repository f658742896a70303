#pragma once

#include <QQuickImageProvider>

namespace Harmattan {

// Serves "image://theme/<name>": the icons and backgrounds that the phone's theme provided, drawn by us at the
// size asked for. Names ending in "-inverse" or "-white" are the light forms for the dark theme. An unknown name
// gives a null image, which QML reports as a warning naming the URL.
// Stateless, so the engine may call it on its pixmap reader thread.
class ThemeImageProvider : public QQuickImageProvider
{
public:
    ThemeImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Every name the provider serves.
    static QStringList names();
};

} // namespace Harmattan
