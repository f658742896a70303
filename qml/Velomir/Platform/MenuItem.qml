import QtQuick

// One row of a Menu. A click closes the menu, then emits clicked().
Item {
    id: menuItem

    property string text: ""

    signal clicked()

    function closeMenu() {
        for (var item = parent; item; item = item.parent) {
            var menu = item as Menu
            if (menu !== null) {
                menu.close()
                return
            }
        }
    }

    width: parent ? parent.width : 0
    height: 80

    Rectangle {
        anchors.fill: parent
        color: "#0057b1"
        visible: mouseArea.pressed
    }

    Text {
        anchors { left: parent.left; right: parent.right; leftMargin: 24; rightMargin: 24; verticalCenter: parent.verticalCenter }
        text: menuItem.text
        font.pixelSize: 26
        elide: Text.ElideRight
        color: !menuItem.enabled ? "#808080" : (theme.inverted || mouseArea.pressed ? "#ffffff" : "#191919")
    }

    MouseArea {
        id: mouseArea

        anchors.fill: parent
        onClicked: {
            menuItem.closeMenu()
            menuItem.clicked()
        }
    }
}
