import QtQuick

// A section divider: a line, then the section name at the right.
Item {
    id: section

    property string sectionName: ""

    width: parent ? parent.width : 0
    height: name.height + 16

    Rectangle {
        id: line

        anchors.verticalCenter: parent.verticalCenter
        width: section.width - name.width - 16
        height: 1
        color: theme.inverted ? "#ffffff" : "#000000"
    }

    Text {
        id: name

        anchors { left: line.right; leftMargin: 16; verticalCenter: line.verticalCenter }
        width: Math.min(implicitWidth, section.width - 16)
        text: section.sectionName
        font.pointSize: 16
        font.weight: Font.Light
        elide: Text.ElideRight
        color: theme.inverted ? "#ffffff" : "#000000"
    }
}
