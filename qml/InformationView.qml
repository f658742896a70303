import QtQuick

// The Information menu: the globe picture above two selections, the adapter and the ECU information.
VelView {
    id: informationView

    property alias image: picture.source

    signal showScantooInformation()
    signal showEcuInformation()

    objectName: "informationView"
    viewTitle: "Information"
    showConnectionStatus: true

    Item {
        anchors.fill: frame

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.00; color: "#333333" }
                GradientStop { position: 0.08; color: "#4c4c4c" }
                GradientStop { position: 0.9; color: "#7f7f7f" }
                GradientStop { position: 1.00; color: "#a6a6a6" }
            }
        }

        Image {
            id: picture

            objectName: "informationPicture"
            anchors { top: parent.top; bottom: scantoolItem.top; horizontalCenter: parent.horizontalCenter }
            width: parent.width
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        SelectionItem {
            id: scantoolItem

            objectName: "scantoolSelection"
            anchors.bottom: ecuItem.top
            title: "Scantool"
            subTitle: "Scantool adapter information"
            onClicked: informationView.showScantooInformation()
        }

        SelectionItem {
            id: ecuItem

            objectName: "ecuSelection"
            anchors.bottom: parent.bottom
            title: "ECU"
            subTitle: "Engine Control Unit information"
            onClicked: informationView.showEcuInformation()
        }
    }
}
