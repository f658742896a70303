import QtQuick

// A short notice near the top of the window. show() puts up the current text and (re)starts the display time;
// it hides after `timeout` milliseconds (never with 0) or when tapped.
Item {
    id: banner

    property string text: ""
    property url iconSource: ""
    property int timeout: 3000
    property int topMargin: 8
    property int leftMargin: 8

    function show() {
        visible = true
        if (timeout > 0) {
            timer.restart()
        } else {
            timer.stop()
        }
    }

    function hide() {
        timer.stop()
        visible = false
    }

    x: leftMargin
    y: topMargin
    width: parent ? parent.width - 2 * leftMargin : 0
    height: Math.max(content.height + 2 * 16, 64)
    visible: false
    z: 3000

    Timer {
        id: timer

        interval: banner.timeout
        onTriggered: banner.hide()
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "#2e2e2e"
        border.color: "#595959"
    }

    Row {
        id: content

        anchors { left: parent.left; right: parent.right; margins: 16; verticalCenter: parent.verticalCenter }
        spacing: 16

        Image {
            id: icon

            anchors.verticalCenter: parent.verticalCenter
            sourceSize { width: 48; height: 48 }
            source: banner.iconSource
            visible: String(banner.iconSource) !== ""
        }

        Text {
            objectName: "bannerText"
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - (icon.visible ? icon.width + content.spacing : 0)
            text: banner.text
            color: "#ffffff"
            font.pixelSize: 22
            wrapMode: Text.WordWrap
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: banner.hide()
    }
}
