import QtQuick

// A code list page as the stored and pending code pages build it, over the context property "testDtcList".
VelView {
    objectName: "dtcListTestPage"
    viewTitle: "Codes"

    Text {
        objectName: "countText"
        text: testDtcList.count
    }

    Item {
        anchors.fill: frame

        VelList {
            objectName: "codeList"
            model: testDtcList
            delegate: DtcListItem {
                dtc: model.code
                description: model.description
                component: model.system

                MouseArea {
                    id: mouseArea

                    anchors.fill: parent
                }
            }
        }
    }
}
