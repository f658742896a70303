import QtQuick
import QtQuick.Templates as T

// The application window: a status bar at the top, the page stack, and a tool bar at the bottom that shows the
// `tools` of the page on top. A page that the stack created from a component is destroyed when it is popped.
//
// The phone's portrait screen becomes a window of 480 x 854: the view takes the root item's size when it loads
// the shell. A page locked to landscape turns the window to 854 x 480 while it is on top, a page locked to
// portrait turns it back, and `inPortrait` follows the window's shape.
Item {
    id: window

    property Item initialPage: null
    readonly property alias pageStack: stack
    property bool showStatusBar: true
    property bool showToolBar: true
    readonly property bool inPortrait: height >= width
    property PageStackWindowStyle platformStyle: PageStackWindowStyle {}
    // The item on top of the stack when it is a Page; only a Page brings tools and an orientation lock.
    readonly property Page currentPage: stack.currentItem as Page

    width: 480
    height: 854

    function applyOrientation() {
        var view = window.Window.window
        if (!view) {
            return
        }
        if (orientation.lock === PageOrientation.LockLandscape && view.height > view.width) {
            view.width = 854
            view.height = 480
        } else if (orientation.lock === PageOrientation.LockPortrait && view.width > view.height) {
            view.width = 480
            view.height = 854
        }
    }

    Window.onWindowChanged: applyOrientation()

    QtObject {
        id: orientation

        readonly property int lock: window.currentPage !== null ? window.currentPage.orientationLock
                                                                : PageOrientation.Automatic

        onLockChanged: window.applyOrientation()
    }

    Rectangle {
        anchors.fill: parent
        color: window.platformStyle.backgroundColor
    }

    Rectangle {
        id: statusBar

        anchors { top: parent.top; left: parent.left; right: parent.right }
        height: window.showStatusBar ? 36 : 0
        visible: window.showStatusBar
        color: "#000000"
    }

    T.StackView {
        id: stack

        anchors { top: statusBar.bottom; left: parent.left; right: parent.right; bottom: toolBar.top }
        clip: true
        initialItem: window.initialPage

        pushEnter: Transition {
            XAnimator { from: stack.width; to: 0; duration: 250; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            XAnimator { from: 0; to: -stack.width; duration: 250; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            XAnimator { from: -stack.width; to: 0; duration: 250; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            XAnimator { from: 0; to: stack.width; duration: 250; easing.type: Easing.OutCubic }
        }
    }

    ToolBar {
        id: toolBar

        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        tools: window.currentPage !== null ? window.currentPage.tools : null
        visible: window.showToolBar && tools !== null
        height: visible ? (window.inPortrait ? 72 : 56) : 0
    }
}
