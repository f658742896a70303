import QtQuick

// A tall list row with centred title and subtitle and a drill-down arrow. The using delegate declares a
// MouseArea with the id `mouseArea` filling the row; the row shows its pressed look from it.
Item {
    id: item

    property string title: ""
    property string subTitle: ""

    width: parent ? parent.width : 0
    height: 100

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

        x: 5
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: parent.height - 8
        color: "#0057b1"
    }

    Image {
        id: arrow

        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        source: "image://theme/icon-m-common-drilldown-arrow" + (mouseArea.pressed ? "" : "-inverse")
    }

    Column {
        anchors { left: stripe.right; leftMargin: 5; right: parent.right; rightMargin: 5; verticalCenter: parent.verticalCenter }

        Text {
            width: parent.width
            text: item.title
            font.bold: true
            font.pointSize: 24
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            color: mouseArea.pressed ? "#000000" : "#ffffff"
        }

        Text {
            width: parent.width
            text: item.subTitle
            font.pointSize: 16
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            color: mouseArea.pressed ? "#000000" : "#ffffff"
        }
    }
}
