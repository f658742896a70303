import QtQuick

// The adapter's identity: name, description and version.
InformationListPage {
    objectName: "scantoolInformationView"
    viewTitle: "Scantool"
    caption: "Scantool Adapter Information"
    emptyHint: "Open connection to get scantool information."
    listModel: scantoolListModel
}
