import QtQuick

// A page menu: a panel of MenuItems rising from the bottom of `visualParent` over a dimmed cover. A tap on the
// cover or on an item closes it.
Item {
    id: menu

    property Item visualParent: null
    property int status: DialogStatus.Closed
    default property alias content: items.data

    function open() {
        status = DialogStatus.Open
    }

    function close() {
        status = DialogStatus.Closed
    }

    function placeOverVisualParent() {
        if (visualParent) {
            parent = visualParent
        }
    }

    onVisualParentChanged: placeOverVisualParent()
    Component.onCompleted: placeOverVisualParent()

    anchors.fill: parent
    visible: status !== DialogStatus.Closed
    z: 1000

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.6

        MouseArea {
            anchors.fill: parent
            onClicked: menu.close()
        }
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: items.height + 16
        color: theme.inverted ? "#1e1e1e" : "#f2f2f2"

        MouseArea {
            anchors.fill: parent
        }

        Item {
            id: items

            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 8 }
            height: childrenRect.height
        }
    }
}
