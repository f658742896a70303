import QtQuick

// A tool bar button. `iconId` names a theme icon ("toolbar-back", "toolbar-view-menu"); `iconSource` overrides it.
Item {
    id: toolIcon

    property string iconId: ""
    property url iconSource: ""

    signal clicked()

    width: 80
    height: 64
    opacity: enabled ? 1.0 : 0.4

    Rectangle {
        anchors.centerIn: parent
        width: 64
        height: 56
        radius: 8
        color: theme.inverted ? "#ffffff" : "#000000"
        opacity: 0.2
        visible: mouseArea.pressed
    }

    Image {
        anchors.centerIn: parent
        sourceSize { width: 48; height: 48 }
        source: String(toolIcon.iconSource) !== ""
                ? toolIcon.iconSource
                : (toolIcon.iconId !== ""
                   ? "image://theme/icon-m-" + toolIcon.iconId + (theme.inverted ? "-white" : "")
                   : "")
    }

    MouseArea {
        id: mouseArea

        anchors.fill: parent
        onClicked: toolIcon.clicked()
    }
}
