/*
 * Registers QML types for the whole process, then equips the single engine passed in, which must
 * not be null.
 */
#include "harmattan/QuickPlatform.h"

#include "harmattan/DtcDataModel.h"
#include "harmattan/Theme.h"
#include "harmattan/ThemeImageProvider.h"
#include "harmattan/viewmodel/PageViewModel.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace Harmattan {
namespace QuickPlatform {

Theme *install(QQmlEngine *engine)
{
    PageViewModel::registerQmlType();
    Obd::DtcDataModel::registerQmlType();
    engine->addImportPath(QString::fromLatin1(importPath));
    // The engine takes ownership of the provider and deletes it.
    engine->addImageProvider(QStringLiteral("theme"), new ThemeImageProvider());
    auto *theme = new Theme(engine);
    // A context property does not own its object; the theme's lifetime comes from its parent, the
    // engine.
    engine->rootContext()->setContextProperty(QStringLiteral("theme"), theme);
    return theme;
}

} // namespace QuickPlatform
} // namespace Harmattan
