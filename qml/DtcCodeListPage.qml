import QtQuick

// What the stored and the pending code pages share: a help text above the list of codes, and the words "No",
// the page title and "Reported" over the list while it is empty; the title and "Unknown" instead while the
// codes are not known (listModelCount -1: their read is on its way, failed, or was cut off).
VelView {
    id: codesView

    property int listModelCount: 0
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
                text: codesView.listModelCount < 0 ? codesView.viewTitle + "\nUnknown" : "No\n" + codesView.viewTitle + "\nReported"
                visible: codesView.listModelCount <= 0
                color: "#ffffff"
                font.pointSize: 18
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
    }
}
