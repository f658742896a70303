import QtQuick

// A list page as the information pages build it: a caption band over a list of InformationListItem rows.
VelView {
    objectName: "shellTestPage"
    viewTitle: "Shell"
    showConnectionStatus: true

    Item {
        anchors.fill: frame

        VelLabel {
            id: caption

            objectName: "caption"
            text: "A caption long enough to wrap onto a second line and then onto a third one below it"
        }

        VelList {
            objectName: "list"
            anchors.topMargin: caption.height
            model: ListModel {
                ListElement { title: "Scantool"; subTitle: "ELM327 v1.5" }
                ListElement { title: "Protocol"; subTitle: "" }
            }
            delegate: InformationListItem {
                objectName: "infoRow" + index
                title: model.title
                subTitle: model.subTitle

                MouseArea {
                    id: mouseArea

                    anchors.fill: parent
                }
            }
        }
    }
}
