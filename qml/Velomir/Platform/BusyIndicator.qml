import QtQuick

// A spinning wheel of dots, turning only while running and visible. `size` is "small", "medium" or "large".
Item {
    id: indicator

    property bool running: false
    property string size: "medium"
    readonly property int diameter: size === "large" ? 96 : (size === "small" ? 24 : 48)

    implicitWidth: diameter
    implicitHeight: diameter

    Item {
        id: wheel

        anchors.fill: parent

        Repeater {
            model: 12

            Rectangle {
                id: dot

                x: (wheel.width - width) / 2
                width: Math.max(2, wheel.width / 10)
                height: wheel.height / 4
                radius: width / 2
                color: theme.inverted ? "#ffffff" : "#191919"
                opacity: 0.15 + 0.85 * index / 11
                transform: Rotation {
                    origin.x: dot.width / 2
                    origin.y: wheel.height / 2
                    angle: index * 30
                }
            }
        }

        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
            running: indicator.running && indicator.visible
        }
    }
}
