#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <memory>

class QObject;
class QQmlEngine;
class QQuickItem;
class QQuickView;

namespace Harmattan {
class Theme;
}

namespace VelomirTest {

// The application's scene for a UI test: the view from the launcher with the platform layer installed, the
// shell loaded offscreen, and the helpers every UI test needs. Call failOnWarnings() at the start of each test
// function (a Qt Test init() is the place): any warning, QML's included, then fails that test.
//
// GUI thread only. At most one scene exists at a time: it records the log messages of the process while it
// lives, passing each on to the handler that was installed before it.
class QuickScene
{
public:
    struct Message
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    QuickScene();
    ~QuickScene();
    QuickScene(const QuickScene &) = delete;
    QuickScene &operator=(const QuickScene &) = delete;

    static void failOnWarnings();

    // Context properties a controller would publish; set them before load() for the bindings to see them.
    void setContextProperty(const QString &name, QObject *value);

    // Loads the shell (or another root), shows the view and waits until it is exposed. False when the root
    // does not load.
    bool load(const QUrl &source = QUrl(QStringLiteral("qrc:/qml/main.qml")));

    QQuickView *view() const { return m_view.get(); }
    QQmlEngine *engine() const;
    QObject *root() const;
    Harmattan::Theme *theme() const { return m_theme; }

    // The object of that name below the root, searched through object children and visual children alike.
    QObject *find(const QString &objectName) const;
    QQuickItem *findItem(const QString &objectName) const;
    static QObject *find(QObject *from, const QString &objectName);
    // The first list view among the object's children, searched through object children.
    static QQuickItem *listViewOf(QObject *from);
    // The delegate of a list row; null while the list has not laid that row out.
    static QQuickItem *delegateAt(QQuickItem *list, int row);
    // The text item, the given one or one of its visual descendants, that shows exactly that text.
    static QQuickItem *textShowing(QQuickItem *from, const QString &text);

    // Calls the shell's loadView the way the navigation model does and waits until the page has slid in (the
    // stack takes no input while it moves). The page, or null.
    QObject *loadView(const QString &file);
    // Waits until the page stack has finished its transition; false after a generous bound.
    bool waitForPageStack();

    // Waits for that many ticks of the animation timer that drives every animation of the GUI thread, QML's
    // included: an animation that runs has changed its property as often, and each change has asked the window
    // for a frame. False after a generous bound.
    static bool waitForAnimationTicks(int ticks);

    // Mouse input at the centre of an item, in window coordinates, once pending layout has been done.
    void click(QQuickItem *item);
    void press(QQuickItem *item);
    void release(QQuickItem *item);
    QPoint centreOf(QQuickItem *item) const;

    // Grabs the window and writes <name>.png under $VELOMIR_ARTIFACTS (./artifacts when unset). Returns the
    // path written, or an empty text when the grab or the write failed.
    QString saveScreenshot(const QString &name);

    // Log messages recorded since the scene was built or last cleared.
    QList<Message> messages() const;
    int countMessages(QtMsgType type, const QString &prefix) const;
    void clearMessages();

private:
    std::unique_ptr<QQuickView> m_view;
    Harmattan::Theme *m_theme = nullptr;
};

} // namespace VelomirTest
