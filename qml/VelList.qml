import QtQuick
import Velomir.Platform 1.0

// A list over the content gradient, ending in a black line.
Item {
    id: list

    property alias model: view.model
    property alias delegate: view.delegate
    property bool showScrollBar: true

    anchors.fill: parent

    function positionViewAtBeginning() {
        view.positionViewAtBeginning()
    }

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
        pressDelay: 100
        footer: Rectangle {
            width: view.width
            height: 1
            color: "#000000"
        }
    }

    ScrollDecorator {
        flickableItem: view
        visible: list.showScrollBar
    }
}
