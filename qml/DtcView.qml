import QtQuick
import Velomir.Platform 1.0
import vantrel 1.0

// The Trouble Codes page: the check-engine lamp above the numbers of stored and pending codes, each leading to
// its list, and a menu with the clear command, offered only while connected. A count is shown only for a list
// that was read; otherwise the row says whether its codes are not read yet, being read or not known.
VelView {
    id: dtcView

    property url engineImage: "qrc:/mil_unknown.png"
    property int storedDtcCount: 0
    property int pendingDtcCount: 0
    property int storedDtcState: CodesState.CS_NOT_READ
    property int pendingDtcState: CodesState.CS_NOT_READ
    property bool busy: false

    // What a row says of one list: noun names its codes ("codes", "pending codes"), sentence begins with it.
    function codesText(state: int, count: int, noun: string, sentence: string): string {
        switch (state) {
        case CodesState.CS_READ:
            return count + " " + noun + " found"
        case CodesState.CS_READING:
            return "Reading " + noun + "..."
        case CodesState.CS_UNKNOWN:
            return sentence + " could not be read"
        default:
            return dtcView.connectionStatus === ConnectionStatus.CS_NOT_CONNECTED
                    ? sentence + " not read: open a connection" : sentence + " not read yet"
        }
    }

    signal showStoredCodes()
    signal showPendingCodes()
    signal clearMil()

    objectName: "dtcView"
    viewTitle: "Trouble Codes"
    showConnectionStatus: true

    tools: ToolBarLayout {
        visible: true

        ToolIcon {
            objectName: "dtcBackIcon"
            iconId: "toolbar-back"
            onClicked: {
                pageMenu.close()
                pageStack.pop()
            }
        }

        ToolIcon {
            objectName: "dtcMenuIcon"
            anchors.right: parent.right
            iconId: "toolbar-view-menu"
            onClicked: pageMenu.status === DialogStatus.Closed ? pageMenu.open() : pageMenu.close()
        }
    }

    Menu {
        id: pageMenu

        objectName: "dtcMenu"
        visualParent: dtcView

        MenuLayout {
            MenuItem {
                objectName: "clearMenuItem"
                text: "Clear Trouble Codes"
                // Not during an attempt, and not once the connection has gone.
                enabled: dtcView.connectionStatus === ConnectionStatus.CS_CONNECTED
                onClicked: dtcView.clearMil()
            }
        }
    }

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
            objectName: "dtcBusyIndicator"
            anchors { horizontalCenter: parent.horizontalCenter; verticalCenter: parent.verticalCenter }
            anchors.verticalCenterOffset: -storedItem.height
            size: "large"
            running: dtcView.busy
            visible: dtcView.busy
        }

        // The room above the selections, with the lamp in its middle.
        Item {
            anchors { top: parent.top; left: parent.left; right: parent.right; bottom: storedItem.top }

            Image {
                objectName: "engineLamp"
                anchors { fill: parent; margins: 32 }
                source: dtcView.engineImage
                fillMode: Image.PreserveAspectFit
                smooth: true
                visible: !dtcView.busy
            }
        }

        SelectionItem {
            id: storedItem

            objectName: "storedSelection"
            anchors.bottom: pendingItem.top
            title: "Confirmed Trouble Codes"
            subTitle: dtcView.codesText(dtcView.storedDtcState, dtcView.storedDtcCount, "codes", "Codes")
            onClicked: dtcView.showStoredCodes()
        }

        SelectionItem {
            id: pendingItem

            objectName: "pendingSelection"
            anchors.bottom: parent.bottom
            title: "Pending Trouble Codes"
            subTitle: dtcView.codesText(dtcView.pendingDtcState, dtcView.pendingDtcCount, "pending codes",
                                        "Pending codes")
            onClicked: dtcView.showPendingCodes()
        }
    }
}
