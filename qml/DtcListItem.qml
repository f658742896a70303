import QtQuick
import Velomir.Platform 1.0

// A trouble-code row: code, wrapped description and the system at the top right. The using delegate declares
// a MouseArea with the id `mouseArea` filling the row; the row shows its pressed look from it.
Item {
    id: item

    property string dtc: ""
    property string description: ""
    property string component: ""

    width: parent ? parent.width : 0
    height: 55 + (descriptionLabel.visible ? descriptionLabel.height : 0)

    Rectangle {
        anchors { bottom: parent.top; left: parent.left; right: parent.right }
        height: 1
        color: "#000000"
    }

    BorderImage {
        anchors {
            fill: parent
            leftMargin: -mainView.anchors.leftMargin
            rightMargin: -mainView.anchors.rightMargin
        }
        source: "image://theme/meegotouch-list-background-pressed-center"
        visible: mouseArea.pressed
    }

    Rectangle {
        id: stripe

        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: parent.height - 8
        color: "#0057b1"
    }

    Text {
        id: componentText

        anchors { top: parent.top; topMargin: 10; right: parent.right; rightMargin: 10 }
        text: item.component
        font.pointSize: 14
        opacity: 0.7
        horizontalAlignment: Text.AlignRight
        color: mouseArea.pressed ? "#000000" : "#ffffff"
    }

    Column {
        anchors { left: stripe.right; leftMargin: 8; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }

        Label {
            width: parent.width - componentText.width - 8
            text: item.dtc
            font.bold: true
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            color: mouseArea.pressed ? "#000000" : "#ffffff"
        }

        Label {
            id: descriptionLabel

            width: parent.width
            text: item.description
            visible: text !== ""
            wrapMode: Text.WordWrap
            color: mouseArea.pressed ? "#000000" : "#ffffff"
        }
    }
}
