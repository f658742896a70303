import QtQuick

// The pending trouble codes of the first ECU.
DtcCodeListPage {
    objectName: "pendingDtcView"
    viewTitle: "Pending DTCs"
    helpText: "These codes indicate temporary failed components. Does not necessarily indicate a malfunctioning component."
    model: pendingDtcListModel
}
