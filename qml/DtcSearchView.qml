import QtQuick
import Velomir.Platform 1.0

// The DTC search: a filter field and the field to match it against (code, system or description) above the
// codes that match.
VelView {
    id: searchView

    property int listModelCount: 0

    signal filterChanged(string filter)
    signal fieldChanged(int field)

    viewTitle: "Search Trouble Codes"

    Item {
        anchors.fill: frame

        Rectangle {
            id: panel

            anchors { top: parent.top; left: parent.left; right: parent.right }
            height: 130
            z: 1
            color: "#7f7f7f"

            TextField {
                id: filterField

                objectName: "filterField"
                anchors { top: parent.top; left: parent.left; right: parent.right; margins: 8 }
                placeholderText: "Enter filter pattern"
                inputMethodHints: Qt.ImhNoPredictiveText
                rightPadding: clearIcon.width + 16
                onTextChanged: {
                    searchView.filterChanged(text)
                    // A new filter shows its matches from the first one, not from where the old list was scrolled.
                    searchList.positionViewAtBeginning()
                }

                Image {
                    id: clearIcon

                    objectName: "filterIcon"
                    anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    source: filterField.activeFocus ? "image://theme/icon-m-input-clear"
                                                    : "image://theme/icon-m-common-search"

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            // The type information gives Qt.inputMethod as a plain QObject, without its methods.
                            // qmllint disable type
                            Qt.inputMethod.reset()
                            // qmllint enable type
                            filterField.text = ""
                        }
                    }
                }
            }

            ButtonRow {
                anchors { top: filterField.bottom; left: parent.left; right: parent.right; margins: 8 }

                Button {
                    objectName: "codeButton"
                    text: "Code"
                    checkable: true
                    checked: true
                    onClicked: {
                        searchView.fieldChanged(0)
                        searchList.positionViewAtBeginning()
                    }
                }

                Button {
                    objectName: "systemButton"
                    text: "System"
                    checkable: true
                    checked: true
                    onClicked: {
                        searchView.fieldChanged(2)
                        searchList.positionViewAtBeginning()
                    }
                }

                Button {
                    objectName: "descriptionButton"
                    text: "Description"
                    checkable: true
                    checked: true
                    onClicked: {
                        searchView.fieldChanged(1)
                        searchList.positionViewAtBeginning()
                    }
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
                id: searchList

                objectName: "searchList"
                model: dtcSearchListModel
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
