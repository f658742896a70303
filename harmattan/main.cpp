#include "harmattan/ConsumptionGauge.h"
#include "harmattan/Launcher.h"
#include "harmattan/MeterGauge.h"
#include "harmattan/NumericGauge.h"
#include "harmattan/QuickPlatform.h"
#include "harmattan/Velomir.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QUrl>

#include <memory>

int main(int argc, char **argv)
{
    std::unique_ptr<QGuiApplication> application(Harmattan::Launcher::application(argc, argv));
    // The settings store is found through these two names, so they come before anything that reads it.
    QCoreApplication::setApplicationName(QStringLiteral("Velomir"));
    QCoreApplication::setOrganizationName(QStringLiteral("Vantrel"));

    Obd::NumericGauge::registerQmlType();
    Harmattan::MeterGauge::registerQmlType();
    Obd::ConsumptionGauge::registerQmlType();

    std::unique_ptr<QQuickView> view(Harmattan::Launcher::view());
    Harmattan::QuickPlatform::install(view->engine());
    QObject::connect(view->engine(), &QQmlEngine::quit, view.get(), &QWindow::close);
    view->setSource(QUrl(QStringLiteral("qrc:/qml/main.qml")));
    // The engine has printed why; without the shell there is nothing to show.
    if (view->status() != QQuickView::Ready || view->rootObject() == nullptr)
        return 1;

    int result = 0;
    {
        Harmattan::Velomir controller(view->rootObject(), view->rootContext());
        // The shell is a portrait window of the phone's shape and turns itself for a landscape page, so the
        // window is shown as it is rather than full screen.
        view->reportContentOrientationChange(Qt::PortraitOrientation);
        // Test hook: with VELOMIR_QUIT_AFTER_FIRST_FRAME=1 the window closes once the main page has been drawn, so
        // the install test sees the installed program through its whole start-up and shutdown.
        if (qEnvironmentVariableIntValue("VELOMIR_QUIT_AFTER_FIRST_FRAME") == 1)
            QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), &QWindow::close,
                             Qt::QueuedConnection);
        view->show();
        result = QGuiApplication::exec();
    }
    view.reset();
    application.reset();
    return result;
}
