import QtQuick

// The confirmation question over the whole window: title, message and up to two buttons. A button or a tap
// beside the question closes it; the accept button emits accepted(), everything else rejected().
Item {
    id: dialog

    property string titleText: ""
    property string message: ""
    property string acceptButtonText: ""
    property string rejectButtonText: ""
    property int status: DialogStatus.Closed

    signal accepted()
    signal rejected()

    function open() {
        status = DialogStatus.Open
    }

    function close() {
        status = DialogStatus.Closed
    }

    function accept() {
        close()
        accepted()
    }

    function reject() {
        close()
        rejected()
    }

    anchors.fill: parent
    visible: status !== DialogStatus.Closed
    z: 2000

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.9
    }

    MouseArea {
        anchors.fill: parent
        onClicked: dialog.reject()
    }

    MouseArea {
        anchors.fill: body
    }

    Column {
        id: body

        anchors.centerIn: parent
        width: parent.width - 2 * 24
        spacing: 24

        Text {
            width: parent.width
            text: dialog.titleText
            visible: text !== ""
            color: "#ffffff"
            font.pixelSize: 32
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        Flickable {
            width: parent.width
            height: Math.min(messageText.implicitHeight, dialog.height * 0.55)
            contentHeight: messageText.implicitHeight
            interactive: contentHeight > height
            clip: true
            visible: dialog.message !== ""

            Text {
                id: messageText

                width: body.width
                text: dialog.message
                color: "#ffffff"
                font.pixelSize: 24
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16

            Button {
                objectName: "acceptButton"
                width: 322
                text: dialog.acceptButtonText
                visible: text !== ""
                onClicked: dialog.accept()
            }

            Button {
                objectName: "rejectButton"
                width: 322
                text: dialog.rejectButtonText
                visible: text !== ""
                onClicked: dialog.reject()
            }
        }
    }
}
