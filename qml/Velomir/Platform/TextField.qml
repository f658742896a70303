import QtQuick
import QtQuick.Templates as T

// A one-line text input on a white field, with a grey placeholder while empty. Children (a clear icon, say)
// lie over the field; give it `rightPadding` so the text stays clear of them.
T.TextField {
    id: field

    implicitWidth: 240
    implicitHeight: 52
    leftPadding: 12
    rightPadding: 12
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: 24
    color: "#191919"
    selectionColor: "#0057b1"
    selectedTextColor: "#ffffff"
    placeholderTextColor: "#8c8c8c"

    background: Rectangle {
        radius: 8
        color: field.enabled ? "#ffffff" : "#d2d2d2"
        border.width: field.activeFocus ? 3 : 1
        border.color: field.activeFocus ? "#0080ca" : "#8c8c8c"
    }

    Text {
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height
        text: field.placeholderText
        font: field.font
        color: field.placeholderTextColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        visible: field.length === 0 && field.preeditText === ""
    }
}
