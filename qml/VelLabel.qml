import QtQuick

// A caption band across the top of its parent. Lists below it take its height as their top margin.
Rectangle {
    id: band

    property alias text: caption.text

    anchors { top: parent.top; left: parent.left; right: parent.right }
    height: caption.height + 2 * 16
    z: 1
    color: "#7f7f7f"

    Text {
        id: caption

        y: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 16
        color: "#ffffff"
        font.pointSize: 20
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: "#000000"
    }
}
