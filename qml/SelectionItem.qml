import QtQuick

// A wide selection button with title, optional subtitle and a drill-down arrow.
Item {
    id: item

    property string title: ""
    property string subTitle: ""

    signal clicked()

    width: parent ? parent.width : 0
    height: 80

    Rectangle {
        anchors { bottom: parent.top; left: parent.left; right: parent.right }
        height: 1
        color: "#000000"
    }

    Rectangle {
        anchors.fill: parent
        opacity: 0.6
        gradient: mouseArea.pressed ? pressedGradient : normalGradient
    }

    Gradient {
        id: normalGradient

        GradientStop { position: 0.00; color: "#00a7cd" }
        GradientStop { position: 0.08; color: "#0080ca" }
        GradientStop { position: 0.9; color: "#006abe" }
        GradientStop { position: 1.00; color: "#0057b1" }
    }

    Gradient {
        id: pressedGradient

        GradientStop { position: 0.00; color: "#0057b1" }
        GradientStop { position: 0.08; color: "#006abe" }
        GradientStop { position: 0.9; color: "#006abe" }
        GradientStop { position: 1.00; color: "#0057b1" }
    }

    Text {
        id: titleText

        y: 8
        width: parent.width
        // Kept clear of the drill-down arrow at the right edge: a long title shrinks before it runs under it.
        leftPadding: arrow.width
        rightPadding: arrow.width
        fontSizeMode: Text.HorizontalFit
        minimumPointSize: 14
        text: item.title
        font.bold: true
        font.pointSize: 24
        horizontalAlignment: Text.AlignHCenter
        color: "#ffffff"
    }

    Text {
        objectName: "selectionSubTitle"
        anchors.top: titleText.bottom
        width: parent.width
        text: item.subTitle
        visible: text !== ""
        font.pointSize: 16
        horizontalAlignment: Text.AlignHCenter
        color: "#ffffff"
    }

    Image {
        id: arrow

        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        source: "image://theme/icon-m-common-drilldown-arrow" + (theme.inverted ? "-inverse" : "")
    }

    MouseArea {
        id: mouseArea

        anchors.fill: parent
        onClicked: item.clicked()
    }
}
