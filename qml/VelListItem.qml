import QtQuick

// A code row: code and system on top, description below. A release selects a selectable row that is not
// selected and deselects it in every other case.
Item {
    id: item

    property string codeText: ""
    property string descriptionText: ""
    property string systemText: ""
    property bool selected: false
    property bool selectable: false

    signal clicked()

    width: 480
    height: 64
    clip: true

    Text {
        id: systemLabel

        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        width: 50
        text: item.systemText
        font.pointSize: 14
        opacity: 0.5
        horizontalAlignment: Text.AlignRight
        color: theme.inverted ? "#ffffff" : "#000000"
    }

    Text {
        id: codeLabel

        anchors { left: parent.left; leftMargin: 8; right: systemLabel.left; rightMargin: 8; top: parent.top; topMargin: 4 }
        text: item.codeText
        font.bold: true
        font.pointSize: 18
        horizontalAlignment: Text.AlignLeft
        color: theme.inverted ? "#ffffff" : "#000000"
    }

    Text {
        anchors { left: parent.left; leftMargin: 8; right: parent.right; rightMargin: 8; top: codeLabel.bottom; topMargin: 4 }
        text: item.descriptionText
        font.pointSize: 12
        horizontalAlignment: Text.AlignLeft
        color: theme.inverted ? "#ffffff" : "#000000"
    }

    MouseArea {
        anchors.fill: parent
        onClicked: item.clicked()
        onReleased: item.selected = item.selectable && !item.selected
    }
}
