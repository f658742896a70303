import QtQuick

// The first ECU's OBD standard, protocol, name and description.
InformationListPage {
    objectName: "ecuInformationView"
    viewTitle: "ECU"
    caption: "Engine Control Unit information"
    emptyHint: "Open connection to get ECU information."
    listModel: ecuListModel
}
