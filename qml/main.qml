import QtQuick
import Velomir.Platform 1.0

PageStackWindow {
    id: rootWindow

    // Opens a page file named relative to this one and returns the pushed page, or 0 when it cannot be loaded.
    function loadView(file) {
        var component = Qt.createComponent(file)
        if (component.status === Component.Ready) {
            return pageStack.push(component)
        }
        console.log("Error loading component:", component.errorString())
        return 0
    }

    showStatusBar: rootWindow.inPortrait
    platformStyle: PageStackWindowStyle {}
    initialPage: MainView {
        id: mainView
    }

    QueryDialog {
        id: queryDialog

        objectName: "queryDialog"
    }

    InfoBanner {
        id: infoBanner

        objectName: "infoBanner"
        topMargin: 116
    }

    ToolBarLayout {
        id: commonTools

        visible: false

        ToolIcon {
            objectName: "backIcon"
            iconId: "toolbar-back"
            onClicked: {
                myMenu.close()
                pageStack.pop()
            }
        }
    }

    Menu {
        id: myMenu

        visualParent: pageStack
    }
}
