import QtQuick
import QtQuick.Templates as T

// One screen of the page stack. `tools` is the ToolBarLayout the window's tool bar shows while this page is on
// top; `orientationLock` turns the window while it is shown.
Item {
    id: page

    property Item tools: null
    property int orientationLock: PageOrientation.Automatic
    readonly property Item pageStack: T.StackView.view
}
