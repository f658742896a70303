import QtQuick

// The window's tool bar. It takes the ToolBarLayout it is given into itself and hides the one shown before;
// a layout shared by several pages (the shell's common tools) moves back and forth.
Item {
    id: bar

    property Item tools: null

    function showTools() {
        if (shown.tools && shown.tools !== tools) {
            shown.tools.visible = false
        }
        if (tools) {
            tools.parent = bar
            tools.anchors.fill = bar
            tools.visible = true
        }
        shown.tools = tools
    }

    onToolsChanged: showTools()
    Component.onCompleted: showTools()

    QtObject {
        id: shown

        property Item tools: null
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: theme.inverted ? "#262626" : "#f7f7f7" }
            GradientStop { position: 1.0; color: theme.inverted ? "#0d0d0d" : "#dedede" }
        }
    }

    Rectangle {
        anchors { top: parent.top; left: parent.left; right: parent.right }
        height: 1
        color: theme.inverted ? "#3c3c3c" : "#b4b4b4"
    }
}
