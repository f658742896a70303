import QtQuick

// Buttons side by side, sharing the row's width. An exclusive row (the default) keeps exactly one button
// checked, `checkedButton`: at start the first one declared checked, or the first one; then whichever is
// clicked or set checked. A non-exclusive row leaves each button to toggle on its own.
Row {
    id: buttonRow

    property bool exclusive: true
    property Item checkedButton: null

    function shareWidth() {
        var count = children.length
        if (count === 0 || width <= 0) {
            return
        }
        var share = (width - spacing * (count - 1)) / count
        for (var i = 0; i < count; ++i) {
            children[i].width = share
        }
    }

    function checkOnly(button) {
        if (!exclusive) {
            return
        }
        for (var i = 0; i < children.length; ++i) {
            children[i].checked = children[i] === button
        }
    }

    function follow(button) {
        return function () {
            if (buttonRow.exclusive && button.checked) {
                buttonRow.checkedButton = button
            }
        }
    }

    spacing: 4

    onWidthChanged: shareWidth()
    onCheckedButtonChanged: checkOnly(checkedButton)

    Component.onCompleted: {
        shareWidth()
        if (!exclusive || children.length === 0) {
            return
        }
        var first = checkedButton
        for (var i = 0; !first && i < children.length; ++i) {
            if (children[i].checked) {
                first = children[i]
            }
        }
        checkedButton = first ? first : children[0]
        checkOnly(checkedButton)
        for (i = 0; i < children.length; ++i) {
            children[i].checkedChanged.connect(follow(children[i]))
        }
    }
}
