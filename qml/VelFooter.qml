import QtQuick

Rectangle {
    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
    height: 80
    color: "#4c4c4c"
}
