#pragma once

#include <QGuiApplication>
#include <QtGlobal>

#include <memory>
#include <string>

namespace VelomirBench {

// The benchmark program's one GUI application, made on first use: offscreen, with the software scene graph, as
// the UI tests run.
inline void ensureOffscreenApplication(const char *programName)
{
    static std::string name = programName;
    static int argc = 1;
    static char *argv[] = { name.data(), nullptr };
    static std::unique_ptr<QGuiApplication> app;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
}

} // namespace VelomirBench
