import QtQuick
import Velomir.Platform 1.0

// The DTC browser: four letter buttons (B, C, P, U), each showing or hiding the codes that begin with it.
VelView {
    id: browseView

    property int listModelCount: 0

    signal bodyChanged(bool checked)
    signal chassisChanged(bool checked)
    signal powertrainChanged(bool checked)
    signal undefinedChanged(bool checked)

    viewTitle: "Browse Trouble Codes"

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

        Rectangle {
            id: panel

            anchors { top: parent.top; left: parent.left; right: parent.right }
            height: 72
            z: 1
            color: "#7f7f7f"

            ButtonRow {
                anchors { top: parent.top; left: parent.left; right: parent.right; margins: 8 }
                exclusive: false

                Button {
                    id: bodyButton

                    objectName: "bodyButton"
                    text: "B"
                    checkable: true
                    checked: true
                    onClicked: browseView.bodyChanged(bodyButton.checked)
                }

                Button {
                    id: chassisButton

                    objectName: "chassisButton"
                    text: "C"
                    checkable: true
                    checked: true
                    onClicked: browseView.chassisChanged(chassisButton.checked)
                }

                Button {
                    id: powertrainButton

                    objectName: "powertrainButton"
                    text: "P"
                    checkable: true
                    checked: true
                    onClicked: browseView.powertrainChanged(powertrainButton.checked)
                }

                Button {
                    id: undefinedButton

                    objectName: "undefinedButton"
                    text: "U"
                    checkable: true
                    checked: true
                    onClicked: browseView.undefinedChanged(undefinedButton.checked)
                }
            }

            Rectangle {
                anchors { bottom: parent.bottom; left: parent.left; right: parent.right }
                height: 1
                color: "#000000"
            }
        }

        Item {
            anchors { top: panel.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }

            VelList {
                objectName: "browseList"
                model: dtcBrowseListModel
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
        }
    }
}
