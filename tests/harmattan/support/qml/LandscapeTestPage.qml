import QtQuick
import Velomir.Platform 1.0

// A page locked to landscape, as the dashboard is.
Page {
    objectName: "landscapeTestPage"
    orientationLock: PageOrientation.LockLandscape
    tools: commonTools

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
}
