import QtQuick

// A push button; with `checkable` it toggles `checked` on each click. Inside an exclusive ButtonRow a click
// only checks it, and the row unchecks the others.
Item {
    id: button

    property string text: ""
    property url iconSource: ""
    property bool checkable: false
    property bool checked: false
    readonly property bool pressed: mouseArea.pressed

    signal clicked()

    implicitWidth: Math.max(row.implicitWidth + 2 * 24, 200)
    implicitHeight: 52
    opacity: enabled ? 1.0 : 0.5

    Rectangle {
        anchors.fill: parent
        radius: 8
        border.width: 1
        border.color: theme.inverted ? "#5c5c5c" : "#a6a6a6"
        gradient: Gradient {
            GradientStop {
                position: 0.0
                color: button.pressed ? "#003f80" : button.checked ? "#0080ca" : theme.inverted ? "#4a4a4a" : "#fafafa"
            }
            GradientStop {
                position: 1.0
                color: button.pressed ? "#003f80" : button.checked ? "#0057b1" : theme.inverted ? "#2b2b2b" : "#dcdcdc"
            }
        }
    }

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 8

        Image {
            anchors.verticalCenter: parent.verticalCenter
            sourceSize { width: 32; height: 32 }
            source: button.iconSource
            visible: String(button.iconSource) !== ""
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - 2 * 8)
            text: button.text
            // A long label shrinks to fit a narrow button before it is elided.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 14
            elide: Text.ElideRight
            font.pixelSize: 22
            font.bold: true
            color: button.pressed || button.checked || theme.inverted ? "#ffffff" : "#191919"
        }
    }

    MouseArea {
        id: mouseArea

        anchors.fill: parent
        onClicked: {
            if (button.checkable) {
                var row = button.parent as ButtonRow
                button.checked = row !== null && row.exclusive ? true : !button.checked
            }
            button.clicked()
        }
    }
}
