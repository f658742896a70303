import QtQuick
import Velomir.Platform 1.0

// The base of every page but the dashboard: a header with title, subtitle and connection lamp above the
// content area `frame`, locked to portrait, with the shell's common tool bar.
Page {
    id: velView

    property alias viewTitle: header.label
    property alias viewSubtitle: header.smallLabel
    property alias frame: content
    property alias connectionStatus: header.busyStatus
    property alias showConnectionStatus: header.showBusyIndicator

    orientationLock: PageOrientation.LockPortrait
    tools: commonTools

    Component.onCompleted: theme.inverted = true

    VelHeader {
        id: header

        z: 1
        anchors { top: parent.top; left: parent.left; right: parent.right; bottom: content.top }
    }

    Item {
        id: content

        z: 1
        anchors { fill: parent; topMargin: 72 }
    }
}
