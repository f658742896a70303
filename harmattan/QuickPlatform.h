#pragma once

class QQmlEngine;

namespace Harmattan {

class Theme;

// Sets up a QML engine for our pages: the "theme" image provider, the "theme" context property, the import
// path of the component module "Velomir.Platform", and the connection lamp's values ConnectionStatus and the
// trouble-code lists' states CodesState in module "vantrel" 1.0 (registered for the process on the first call). `main` and every UI test call it on the view's
// engine before loading qrc:/qml/main.qml, so they build the same scene. GUI thread only.
namespace QuickPlatform {

// The import path under which the resources hold Velomir/Platform/qmldir.
inline constexpr const char *importPath = "qrc:/qml";

// Returns the theme object, owned by the engine.
Theme *install(QQmlEngine *engine);

} // namespace QuickPlatform
} // namespace Harmattan
