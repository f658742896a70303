import QtQuick
import Velomir.Platform 1.0

// The shared rows and buttons, one of each, plus the platform controls the pages use.
VelView {
    objectName: "itemsTestPage"
    viewTitle: "Items"

    Item {
        anchors.fill: frame

        Column {
            width: parent.width

            VelListItem {
                objectName: "codeRow"
                codeText: "P0133"
                descriptionText: "O2 Sensor Circuit Slow Response"
                systemText: "Powertrain"
            }

            ListSection {
                sectionName: "Bluetooth"
            }

            ButtonRow {
                objectName: "exclusiveRow"
                anchors { left: parent.left; right: parent.right; margins: 8 }

                Button { objectName: "codeButton"; text: "Code"; checkable: true; checked: true }
                Button { objectName: "systemButton"; text: "System"; checkable: true; checked: true }
                Button { objectName: "descriptionButton"; text: "Description"; checkable: true; checked: true }
            }

            ButtonRow {
                objectName: "letterRow"
                exclusive: false
                anchors { left: parent.left; right: parent.right; margins: 8 }

                Button { objectName: "bButton"; text: "B"; checkable: true; checked: true }
                Button { objectName: "cButton"; text: "C"; checkable: true; checked: true }
            }

            TextField {
                objectName: "field"
                placeholderText: "Enter filter pattern"
            }

            Button {
                objectName: "searchButton"
                anchors.right: parent.right
                text: "Search"
            }

            BusyIndicator {
                size: "large"
                running: true
            }
        }

        SelectionItem {
            id: lower

            objectName: "lowerSelection"
            anchors.bottom: parent.bottom
            title: "Pending Trouble Codes"
            subTitle: "0 pending codes found"
        }

        SelectionItem {
            objectName: "upperSelection"
            anchors.bottom: lower.top
            title: "Scantool"
        }
    }
}
