import QtQuick
import Velomir.Platform 1.0

// The DTC database menu: the magnifier picture above two selections, search and browse.
VelView {
    id: databaseView

    property alias image: picture.source
    property bool busy: false

    signal showSearchView()
    signal showBrowseView()

    viewTitle: "DTC Database"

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

        BusyIndicator {
            objectName: "databaseBusyIndicator"
            anchors.centerIn: parent
            size: "large"
            running: databaseView.busy
            visible: databaseView.busy
        }

        // The room above the selections, with the picture at its natural size in the middle.
        Item {
            anchors { top: parent.top; left: parent.left; right: parent.right; bottom: searchItem.top }

            Image {
                id: picture

                objectName: "databasePicture"
                anchors.centerIn: parent
                width: Math.min(sourceSize.width, parent.width - 32)
                height: Math.min(sourceSize.height, parent.height - 32)
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }

        SelectionItem {
            id: searchItem

            objectName: "searchSelection"
            anchors.bottom: browseItem.top
            title: "Search Trouble Codes"
            subTitle: "Search from the trouble code database"
            onClicked: databaseView.showSearchView()
        }

        SelectionItem {
            id: browseItem

            objectName: "browseSelection"
            anchors.bottom: parent.bottom
            title: "Browse Trouble Codes"
            subTitle: "Browse the trouble code database"
            onClicked: databaseView.showBrowseView()
        }
    }
}
