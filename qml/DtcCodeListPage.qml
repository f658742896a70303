import QtQuick
import vantrel 1.0

// What the stored and the pending code pages share: a help text above the list of codes, and over the list
// while it is empty what is known of the codes: the words "No", the page title and "Reported" only for a read
// that found none; otherwise the title and whether the codes are not read yet, being read or not known.
VelView {
    id: codesView

    property int listModelCount: 0
    property int listModelState: CodesState.CS_NOT_READ
    property alias helpText: help.text
    property alias model: codeList.model

    showConnectionStatus: true

    Item {
        anchors.fill: frame

        VelLabel {
            id: help

            objectName: "codesHelp"
        }

        Item {
            anchors { fill: parent; topMargin: help.height }

            VelList {
                id: codeList

                objectName: "codeList"
                showScrollBar: true
                delegate: DtcListItem {
                    dtc: model.code
                    description: model.description
                    component: model.system

                    MouseArea {
                        id: mouseArea

                        anchors.fill: parent
                    }
                }
            }

            Text {
                objectName: "noCodesText"
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
                text: {
                    switch (codesView.listModelState) {
                    case CodesState.CS_READ:
                        return "No\n" + codesView.viewTitle + "\nReported"
                    case CodesState.CS_READING:
                        return "Reading\n" + codesView.viewTitle
                    case CodesState.CS_UNKNOWN:
                        return codesView.viewTitle + "\nUnknown"
                    default:
                        return codesView.viewTitle + "\nNot read"
                                + (codesView.connectionStatus === ConnectionStatus.CS_NOT_CONNECTED
                                   ? "\nOpen a connection to read them" : "")
                    }
                }
                visible: codesView.listModelCount === 0
                color: "#ffffff"
                font.pointSize: 18
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
    }
}
