#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace Obd {

// One message for the application's single notification banner (the QML object "infoBanner"). A caller makes
// a short-lived local VelInfo, fills it, calls show() and lets it go: show() copies the values into the
// banner's properties "text", "iconSource" and "timeout" and then calls the banner's "show", so the banner keeps
// them after the VelInfo is gone.
//
// A VelInfo belongs to the thread that made it; the banner belongs to the GUI thread. show() may be called on
// any thread: off the GUI thread it copies the values into a call queued to the GUI thread and returns at once,
// so a thread that notices a lost link can show its banner itself. The class-wide banner pointer is set once on
// the GUI thread before other threads start and read only on the GUI thread.
class VelInfo : public QObject
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_TIMEOUT_MS = 3000;

    explicit VelInfo(QObject *parent = nullptr);

    // The banner object, not owned. show() without one is a programming error and stops the program.
    static void setView(QObject *view);

    // A text without an icon, shown for timeout milliseconds: what a local VelInfo with only these set shows.
    static void showText(const QString &text, int timeout = DEFAULT_TIMEOUT_MS);

public slots:
    void setText(const QString &text);
    void setIconSource(const QString &url);
    void setTimeout(int timeout);
    void show();

private:
    static void showOnBanner(const QString &text, const QString &iconSource, int timeout);

    static QPointer<QObject> m_view;

    QString m_text;
    QString m_iconSource;
    int m_timeout = DEFAULT_TIMEOUT_MS;
};

} // namespace Obd
