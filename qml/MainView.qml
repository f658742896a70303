import QtQuick
import Velomir.Platform 1.0

// The main page: the four sections as large rows, the connection lamp, and a menu with the connection
// command, Settings and About. Its view model sets the declared properties and listens to the signals.
VelView {
    id: mainView

    property alias buttonText: connectionButton.text
    property alias buttonStatus: connectionButton.enabled

    signal connectionButtonClicked()
    signal settingsButtonClicked()
    signal aboutButtonClicked()
    signal clicked(int index)

    objectName: "mainView"
    viewTitle: "Velomir"
    showConnectionStatus: true

    tools: ToolBarLayout {
        visible: true

        ToolIcon {
            objectName: "menuIcon"
            anchors.right: parent.right
            iconId: "toolbar-view-menu"
            onClicked: pageMenu.status === DialogStatus.Closed ? pageMenu.open() : pageMenu.close()
        }
    }

    Menu {
        id: pageMenu

        objectName: "mainMenu"
        visualParent: mainView

        MenuLayout {
            MenuItem {
                id: connectionButton

                objectName: "connectionMenuItem"
                text: "Open connection"
                onClicked: mainView.connectionButtonClicked()
            }

            MenuItem {
                objectName: "settingsMenuItem"
                text: "Settings"
                onClicked: mainView.settingsButtonClicked()
            }

            MenuItem {
                objectName: "aboutMenuItem"
                text: "About"
                onClicked: mainView.aboutButtonClicked()
            }
        }
    }

    Item {
        anchors.fill: frame

        VelList {
            // The view model publishes the rows after the shell has loaded.
            model: typeof mainViewDataModel !== "undefined" ? mainViewDataModel : null
            showScrollBar: true
            delegate: Item {
                id: row

                width: ListView.view.width
                height: 170

                Rectangle {
                    anchors { top: parent.top; left: parent.left; right: parent.right }
                    height: 1
                    color: "#000000"
                }

                BorderImage {
                    anchors {
                        fill: parent
                        leftMargin: -mainView.anchors.leftMargin
                        rightMargin: -mainView.anchors.rightMargin
                    }
                    source: "image://theme/meegotouch-list-background-pressed-center"
                    visible: mouseArea.pressed
                }

                Image {
                    id: picture

                    anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
                    width: 120
                    height: 120
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    source: model.image
                }

                Image {
                    id: arrow

                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    source: "image://theme/icon-m-common-drilldown-arrow" + (mouseArea.pressed ? "" : "-inverse")
                }

                Column {
                    anchors {
                        left: picture.right
                        leftMargin: 8
                        right: parent.right
                        rightMargin: 16
                        verticalCenter: parent.verticalCenter
                    }

                    Label {
                        width: parent.width
                        text: model.title
                        font.bold: true
                        font.pointSize: 24
                        horizontalAlignment: Text.AlignHCenter
                        color: mouseArea.pressed ? "#000000" : "#ffffff"
                    }

                    Label {
                        width: parent.width
                        text: model.subtitle
                        font.pointSize: 16
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: mouseArea.pressed ? "#000000" : "#ffffff"
                    }
                }

                MouseArea {
                    id: mouseArea

                    anchors.fill: parent
                    onClicked: mainView.clicked(index)
                }
            }
        }
    }
}
