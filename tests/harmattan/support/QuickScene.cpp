/*
 * Hosts the QML shell in a real QQuickView, drives it with synthetic mouse events and records the
 * log messages of the process. The constructor hooks the message handler before it creates the
 * view, load() then brings up the root object, and the lookup, page and input helpers work on that
 * root. The recorder's state is global to this code and guarded by one mutex, since messages can
 * come from other threads while the test reads them.
 */
#include "tests/harmattan/support/QuickScene.h"

#include "harmattan/Launcher.h"
#include "harmattan/QuickPlatform.h"
#include "tests/harmattan/support/TimeLimits.h"

#include <QDir>
#include <QImage>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>
#include <QVariantAnimation>
#include <QtQuickTest/quicktest.h>

namespace VelomirTest {

namespace {

// The recorder is process-wide because a message handler is; messages may come from any thread.
QMutex recorderMutex;
QList<QuickScene::Message> recorded;
QtMessageHandler previousHandler = nullptr;
bool recording = false;

// Runs on whichever thread logs. The lock ends before the message is passed on, so a previous
// handler that is slow or logs something itself does not meet a held, non-recursive mutex.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&recorderMutex);
        if (recording) {
            recorded.append({ type, QString::fromLatin1(context.category ? context.category : ""), text });
        }
    }
    if (previousHandler) {
        previousHandler(type, context, text);
    }
}

} // namespace

QuickScene::QuickScene()
{
    {
        QMutexLocker lock(&recorderMutex);
        // The recorder has a single list and a single previous handler, so a second scene alive at
        // once would mix up both.
        Q_ASSERT(!recording);
        recorded.clear();
        recording = true;
    }
    previousHandler = qInstallMessageHandler(recordMessage);
    // Created after the handler is installed, so messages from building the view and the platform
    // layer are recorded too.
    m_view.reset(Harmattan::Launcher::view());
    m_theme = Harmattan::QuickPlatform::install(m_view->engine());
}

QuickScene::~QuickScene()
{
    // The view goes first, while the handler is still in place, so what QML logs during teardown
    // still passes through recordMessage(). Only then is the earlier handler put back and the list
    // emptied.
    m_view.reset();
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    QMutexLocker lock(&recorderMutex);
    recording = false;
    recorded.clear();
}

void QuickScene::failOnWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void QuickScene::setContextProperty(const QString &name, QObject *value)
{
    m_view->rootContext()->setContextProperty(name, value);
}

bool QuickScene::load(const QUrl &source)
{
    m_view->setSource(source);
    // A qrc or local file source is loaded by the time setSource() returns, so the status is final
    // here; a source still loading counts as a failure.
    if (m_view->status() != QQuickView::Ready || !m_view->rootObject()) {
        return false;
    }
    m_view->show();
    return QTest::qWaitForWindowExposed(m_view.get());
}

QQmlEngine *QuickScene::engine() const
{
    return m_view->engine();
}

QObject *QuickScene::root() const
{
    return m_view->rootObject();
}

// Depth-first search that returns the first match, starting with the given object itself. Object
// children come before visual children, because an item's visual parent and its QObject parent can
// differ and either tree alone may miss it.
QObject *QuickScene::find(QObject *from, const QString &objectName)
{
    if (!from) {
        return nullptr;
    }
    if (from->objectName() == objectName) {
        return from;
    }
    for (QObject *child : from->children()) {
        if (QObject *found = find(child, objectName)) {
            return found;
        }
    }
    if (auto *item = qobject_cast<QQuickItem *>(from)) {
        for (QQuickItem *child : item->childItems()) {
            // Already searched by the loop over object children above; without this, such subtrees
            // would be walked again at each level.
            if (child->parent() == from) {
                continue;
            }
            if (QObject *found = find(child, objectName)) {
                return found;
            }
        }
    }
    return nullptr;
}

QQuickItem *QuickScene::listViewOf(QObject *from)
{
    const QList<QQuickItem *> items = from->findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        // Compares class names through the meta-object, which also matches derived types and needs
        // no private Qt header.
        if (item->inherits("QQuickListView")) {
            return item;
        }
    }
    return nullptr;
}

QQuickItem *QuickScene::delegateAt(QQuickItem *list, int row)
{
    QQuickItem *item = nullptr;
    // Called by name through the meta-object; item stays null when the call fails or the row has
    // no delegate.
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
    return item;
}

QQuickItem *QuickScene::textShowing(QQuickItem *from, const QString &text)
{
    if (from->inherits("QQuickText") && from->property("text").toString() == text) {
        return from;
    }
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = textShowing(child, text)) {
            return found;
        }
    }
    return nullptr;
}

QObject *QuickScene::find(const QString &objectName) const
{
    return find(root(), objectName);
}

QQuickItem *QuickScene::findItem(const QString &objectName) const
{
    return qobject_cast<QQuickItem *>(find(objectName));
}

QObject *QuickScene::loadView(const QString &file)
{
    QVariant page;
    // A QML function with untyped parameters takes and returns QVariant, so both arguments must be
    // passed as QVariant for the call to match.
    if (!QMetaObject::invokeMethod(root(), "loadView", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, file))) {
        return nullptr;
    }
    waitForPageStack();
    return qvariant_cast<QObject *>(page);
}

bool QuickScene::waitForPageStack()
{
    QObject *stack = qvariant_cast<QObject *>(root()->property("pageStack"));
    return stack && QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, PAGE_MS);
}

bool QuickScene::waitForAnimationTicks(int ticks)
{
    // Long enough never to end while watched; it changes nothing in the scene.
    QVariantAnimation sentinel;
    sentinel.setStartValue(0.0);
    sentinel.setEndValue(1.0);
    sentinel.setDuration(3600 * 1000);
    int changes = 0;
    // Connected before start(), so the change made by starting is counted as well.
    QObject::connect(&sentinel, &QVariantAnimation::valueChanged, &sentinel, [&changes] { ++changes; });
    sentinel.start();
    // The first change is the start value, set as it starts.
    return QTest::qWaitFor([&changes, ticks] { return changes > ticks; }, PAGE_MS);
}

QPoint QuickScene::centreOf(QQuickItem *item) const
{
    // Positioners and layouts place their children at the next polish; aim at where the item will be.
    QQuickTest::qWaitForPolish(m_view.get());
    // Half the size is the centre in the item's own coordinates; mapToScene() turns it into the
    // window position that the mouse events take.
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void QuickScene::click(QQuickItem *item)
{
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(item));
}

void QuickScene::press(QQuickItem *item)
{
    QTest::mousePress(m_view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(item));
}

void QuickScene::release(QQuickItem *item)
{
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(item));
}

QString QuickScene::saveScreenshot(const QString &name)
{
    const QImage image = m_view->grabWindow();
    if (image.isNull()) {
        return {};
    }
    QString folder = qEnvironmentVariable("VELOMIR_ARTIFACTS");
    if (folder.isEmpty()) {
        folder = QDir::current().filePath(QStringLiteral("artifacts"));
    }
    if (!QDir().mkpath(folder)) {
        return {};
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // An existing picture of the same name is overwritten.
    return image.save(path, "PNG") ? path : QString();
}

QList<QuickScene::Message> QuickScene::messages() const
{
    QMutexLocker lock(&recorderMutex);
    // Returns a copy made under the lock, so the caller can go through it while other threads go
    // on logging.
    return recorded;
}

int QuickScene::countMessages(QtMsgType type, const QString &prefix) const
{
    int count = 0;
    // Walks the copy from messages(), which takes the lock itself; holding the mutex here as well
    // would deadlock.
    for (const Message &message : messages()) {
        if (message.type == type && message.text.startsWith(prefix)) {
            ++count;
        }
    }
    return count;
}

void QuickScene::clearMessages()
{
    QMutexLocker lock(&recorderMutex);
    recorded.clear();
}

} // namespace VelomirTest
