import QtQuick

// What the adapter and ECU information pages share: a caption above a list of title and subtitle rows, and an
// empty state while the list has no rows.
VelView {
    id: listPage

    property int listModelCount: 0
    property alias caption: label.text
    property alias listModel: list.model
    // The second line of the empty state: what the user does to get rows.
    property string emptyHint: ""

    showConnectionStatus: true

    Item {
        anchors.fill: frame

        VelLabel {
            id: label

            objectName: "caption"
        }

        Item {
            anchors { fill: parent; topMargin: label.height }

            VelList {
                id: list

                objectName: "informationList"
                showScrollBar: true
                delegate: InformationListItem {
                    title: model.title
                    subTitle: model.subTitle

                    // Gives the pressed look only.
                    MouseArea {
                        id: mouseArea

                        anchors.fill: parent
                    }
                }
            }
        }

        Column {
            objectName: "emptyState"
            visible: listPage.listModelCount === 0
            width: parent.width - 16
            anchors { horizontalCenter: parent.horizontalCenter; verticalCenter: parent.verticalCenter; verticalCenterOffset: label.height / 2 }

            Text {
                width: parent.width
                text: "No data available."
                color: "#ffffff"
                horizontalAlignment: Text.AlignHCenter
                font.pointSize: 18
                font.bold: true
            }

            Text {
                width: parent.width
                text: listPage.emptyHint
                color: "#ffffff"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pointSize: 16
            }
        }
    }
}
