import QtQuick
import QtQuick.Templates as T
import Velomir.Platform 1.0
import vantrel 1.0

// Live engine speed and vehicle speed on two needle gauges, in landscape. The page starts full screen; a tap
// brings the status and tool bars back and the next hides them again. Leaving the page gives the window its
// bars back as the shell has them.
Page {
    id: dashboardView

    orientationLock: PageOrientation.LockLandscape
    tools: commonTools

    // Whether the window showed its tool bar before this page hid it.
    property bool toolBarBefore: true

    function restoreBars() {
        // The shell's own rule: the status bar shows in portrait only.
        rootWindow.showStatusBar = Qt.binding(function () { return rootWindow.inPortrait })
        rootWindow.showToolBar = toolBarBefore
    }

    Component.onCompleted: {
        toolBarBefore = rootWindow.showToolBar
        rootWindow.showStatusBar = false
        rootWindow.showToolBar = false
    }
    // As the page starts to slide out, so that the page below comes in with its bars; and once more when it
    // is destroyed without leaving the stack's top the usual way.
    T.StackView.onDeactivating: restoreBars()
    Component.onDestruction: restoreBars()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    MeterGauge {
        id: rpmGauge

        objectName: "rpmGauge"
        width: 390
        height: 390
        anchors { verticalCenter: parent.verticalCenter; left: parent.left }
        startAngle: -180
        endAngle: 90
        minimum: 0
        maximum: 6000
        background: ":/rpm_meter.svg"
    }

    MeterGauge {
        objectName: "speedGauge"
        width: 390
        height: 390
        anchors { verticalCenter: parent.verticalCenter; right: parent.right }
        minimum: 0
        maximum: 180
        startAngle: -180
        endAngle: 90
        background: ":/speed_meter.svg"
    }

    MouseArea {
        objectName: "dashboardArea"
        anchors.fill: parent
        onClicked: {
            rootWindow.showStatusBar = !rootWindow.showStatusBar
            rootWindow.showToolBar = !rootWindow.showToolBar
        }
    }
}
