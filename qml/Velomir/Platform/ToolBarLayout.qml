import QtQuick

// The icons of one tool bar. With two or more, the first sits at the left edge, the last at the right edge and
// the others evenly between; a single icon stays where it is, at the left unless it anchors itself.
Item {
    id: layout

    function layoutChildren() {
        var count = children.length
        var used = 0
        for (var i = 0; i < count; ++i) {
            children[i].y = (height - children[i].height) / 2
            used += children[i].width
        }
        if (count < 2) {
            return
        }
        var gap = (width - used) / (count - 1)
        var x = 0
        for (i = 0; i < count; ++i) {
            children[i].x = x
            x += children[i].width + gap
        }
    }

    onWidthChanged: layoutChildren()
    onHeightChanged: layoutChildren()
    onChildrenChanged: layoutChildren()
    Component.onCompleted: layoutChildren()
}
