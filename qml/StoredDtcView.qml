import QtQuick

// The stored (confirmed) trouble codes of the first ECU.
DtcCodeListPage {
    objectName: "storedDtcView"
    viewTitle: "Confirmed DTCs"
    helpText: "These codes indicate confirmed malfunctioning components. May require vehicle service to fix."
    model: storedDtcListModel
}
