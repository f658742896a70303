import QtQuick
import Velomir.Platform 1.0

// The list container of VelList with a longer press delay and no closing line.
Item {
    id: list

    property alias model: view.model
    property alias delegate: view.delegate
    property bool showScrollBar: true

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.00; color: "#333333" }
            GradientStop { position: 0.08; color: "#4c4c4c" }
            GradientStop { position: 0.9; color: "#7f7f7f" }
            GradientStop { position: 1.00; color: "#a6a6a6" }
        }
    }

    ListView {
        id: view

        anchors.fill: parent
        clip: true
        pressDelay: 140
    }

    ScrollDecorator {
        flickableItem: view
        visible: list.showScrollBar
    }
}
