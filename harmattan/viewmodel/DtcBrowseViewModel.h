#pragma once

#include "harmattan/viewmodel/DtcTableViewModel.h"

namespace Harmattan {

// The browse page of the DTC database (DtcBrowseView.qml): every code of the compiled-in table whose first
// letter is one of those switched on (B body, C chassis, P powertrain, U network), whatever digits follow:
// "B00A0" is a B code like "B0001". A new page starts with all four letters checked.
//
// Published as "dtcBrowseListModel". Page signals: bodyChanged(bool), chassisChanged(bool),
// powertrainChanged(bool), undefinedChanged(bool), each with the button's new state.
//
// Owned by the GUI thread; every member runs there. No lock.
class DtcBrowseViewModel : public DtcTableViewModel
{
    Q_OBJECT

public:
    explicit DtcBrowseViewModel(QObject *parent = nullptr);

private slots:
    void onBodyChanged(bool checked);
    void onChassisChanged(bool checked);
    void onPowertrainChanged(bool checked);
    void onUndefinedChanged(bool checked);

private:
    void connectPage(QObject *page) override;
    void resetFilter() override;
    void applyLetters();

    bool m_body = true;
    bool m_chassis = true;
    bool m_powertrain = true;
    bool m_undefined = true;
};

} // namespace Harmattan
