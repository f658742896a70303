import QtQuick
import Velomir.Platform 1.0

// The Bluetooth device search: a caption band with a busy indicator over the devices found. A tap on a row
// reports it and goes back; the view model stores the device once the page is gone. When a search ends without
// a device, or does not finish, the page says so and offers another one.
VelView {
    id: bluetoothSearchView

    property alias busy: indicator.running
    property int listModelCount: 0
    // Why the last search did not finish; empty while searching and after a search that finished.
    property string message: ""

    signal selected(int index)
    signal retry()

    objectName: "bluetoothSearchView"
    viewTitle: "Bluetooth Search"
    busy: true

    Item {
        anchors.fill: frame

        VelLabel {
            id: caption

            objectName: "caption"
            text: bluetoothSearchView.busy ? "Searching..."
                                           : (bluetoothSearchView.message === "" ? "Search done" : "Search failed")

            BusyIndicator {
                id: indicator

                objectName: "busyIndicator"
                anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                visible: running
            }
        }

        VelList {
            objectName: "deviceList"
            anchors { topMargin: caption.height; bottomMargin: footer.visible ? footer.height : 0 }
            model: bluetoothDeviceListModel
            delegate: InformationListItem {
                objectName: "deviceRow" + index
                title: model.title
                subTitle: model.subTitle

                MouseArea {
                    id: mouseArea

                    anchors.fill: parent
                    onClicked: {
                        bluetoothSearchView.selected(index)
                        bluetoothSearchView.pageStack.pop()
                    }
                }
            }
        }

        Column {
            objectName: "emptyState"
            anchors { centerIn: parent; verticalCenterOffset: caption.height / 2 }
            width: parent.width - 16
            spacing: 16
            visible: bluetoothSearchView.listModelCount === 0 && !bluetoothSearchView.busy

            Text {
                width: parent.width
                text: "No devices found."
                color: "#ffffff"
                horizontalAlignment: Text.AlignHCenter
                font.pointSize: 18
                font.bold: true
            }

            Text {
                objectName: "emptyHint"
                width: parent.width
                text: bluetoothSearchView.message === "" ? "Make sure the scantool is property attached."
                                                         : bluetoothSearchView.message
                textFormat: Text.PlainText
                color: "#ffffff"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pointSize: 16
            }

            Button {
                objectName: "searchAgainButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Search again"
                onClicked: bluetoothSearchView.retry()
            }
        }

        // Devices found before a search failed stay to be picked, with the offer to search again below them.
        VelFooter {
            id: footer

            objectName: "retryFooter"
            visible: bluetoothSearchView.listModelCount > 0 && !bluetoothSearchView.busy
                     && bluetoothSearchView.message !== ""

            Button {
                objectName: "footerSearchAgainButton"
                anchors.centerIn: parent
                text: "Search again"
                onClicked: bluetoothSearchView.retry()
            }
        }
    }
}
