import QtQuick
import Velomir.Platform 1.0

// A list row of title and wrapped subtitle. The using delegate declares a MouseArea with the id `mouseArea`
// filling the row; the row shows its pressed look from it.
Item {
    id: item

    property string title: ""
    property string subTitle: ""

    width: parent ? parent.width : 0
    height: 55 + (subTitleLabel.visible ? subTitleLabel.height : 0)

    Rectangle {
        anchors { top: parent.top; left: parent.left; right: parent.right }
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

    Column {
        anchors { left: stripe.right; leftMargin: 8; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }

        Label {
            width: parent.width
            text: item.title
            // Titles and subtitles come from devices (adapter, ECU, Bluetooth names): never read as markup.
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            color: mouseArea.pressed ? "#000000" : "#ffffff"
        }

        Label {
            id: subTitleLabel

            width: parent.width
            text: item.subTitle
            textFormat: Text.PlainText
            visible: text !== ""
            wrapMode: Text.WordWrap
            color: mouseArea.pressed ? "#000000" : "#ffffff"
        }
    }
}
