import QtQuick

// A thin position bar at the right edge of `flickableItem`, shown while the content moves. It places itself
// on the flickable (not in its content), so it stays put while the content scrolls.
Item {
    id: decorator

    property Flickable flickableItem: null

    parent: flickableItem
    anchors.fill: parent
    z: 1
    opacity: flickableItem && flickableItem.moving ? 1.0 : 0.0

    Behavior on opacity {
        NumberAnimation { duration: 300 }
    }

    Rectangle {
        readonly property real ratio: decorator.flickableItem ? decorator.flickableItem.visibleArea.heightRatio : 1
        readonly property real position: decorator.flickableItem ? decorator.flickableItem.visibleArea.yPosition : 0

        x: decorator.width - width - 2
        y: Math.max(0, Math.min(position, 1 - ratio)) * decorator.height
        width: 6
        height: Math.min(1, ratio) * decorator.height
        radius: 3
        color: theme.inverted ? "#ffffff" : "#000000"
        opacity: 0.5
        visible: ratio < 1
    }
}
