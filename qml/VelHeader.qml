import QtQuick
import vantrel 1.0

// The page header: title, subtitle and the connection lamp. `busyStatus` takes the values of ConnectionStatus:
// not connected shows a red lamp, an attempt running a blinking yellow one, connected a green one; any other
// value leaves the lamp as it is.
Rectangle {
    id: header

    property string label: ""
    property string smallLabel: ""
    property int busyStatus: ConnectionStatus.CS_NOT_CONNECTED
    property bool showBusyIndicator: false

    width: parent ? parent.width : 0
    height: 72
    color: "#0057b1"

    onBusyStatusChanged: {
        if (busyStatus === ConnectionStatus.CS_NOT_CONNECTED) {
            lamp.color = "red"
            blink.stop()
        } else if (busyStatus === ConnectionStatus.CS_CONNECTING) {
            lamp.color = "yellow"
            blink.start()
        } else if (busyStatus === ConnectionStatus.CS_CONNECTED) {
            lamp.color = "green"
            blink.stop()
        }
    }

    Text {
        id: title

        objectName: "headerTitle"
        x: 16
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        text: header.label
        color: "#ffffff"
        font.bold: true
        font.pointSize: 26
    }

    Text {
        objectName: "headerSubtitle"
        anchors { left: title.right; leftMargin: 16; bottom: parent.bottom; bottomMargin: 20 }
        text: header.smallLabel
        visible: text !== ""
        color: "#ffffff"
        font.bold: true
        font.pointSize: 14
    }

    Rectangle {
        id: lamp

        objectName: "connectionLamp"
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        width: 40
        height: 30
        radius: 10
        border { width: 2; color: "#000000" }
        color: "red"
        visible: header.showBusyIndicator
    }

    SequentialAnimation {
        id: blink

        objectName: "lampBlink"
        loops: Animation.Infinite
        onRunningChanged: lamp.opacity = 1.0

        NumberAnimation { target: lamp; property: "opacity"; from: 1.0; to: 0.5; duration: 750 }
        NumberAnimation { target: lamp; property: "opacity"; from: 0.5; to: 1.0; duration: 750 }
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: "#000000"
    }
}
