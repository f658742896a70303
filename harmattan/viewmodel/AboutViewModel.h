#pragma once

#include "harmattan/viewmodel/PageViewModel.h"

#include <QString>

namespace Harmattan {

// Drives the About page (AboutView.qml): gives it the program's name and version, "Velomir" and the version of
// the build (CMake's project version), in its "versionText", so that the number is written in one place. The
// page has no connection lamp and nothing else to follow.
//
// Owned by the GUI thread; every member runs there.
class AboutViewModel : public PageViewModel
{
    Q_OBJECT

public:
    explicit AboutViewModel(QObject *parent = nullptr);

    // "Velomir 1.0.0".
    static QString versionText();

private:
    void attachPage(QObject *page) override;
};

} // namespace Harmattan
