import QtQuick
import Velomir.Platform 1.0

// The connection settings: the method, the chosen Bluetooth adapter with the way to the device search, and the
// adapter's IP address and port. Its view model sets the declared properties and listens to the signals; an
// entry the settings refuse stays in its field, with the reason below it, and a settings store that cannot be
// written is reported above everything else.
VelView {
    id: settingsView

    property string connectionMethodText: ""
    property alias bluetoothDevice: deviceValue.text
    property alias bluetoothAddress: addressValue.text
    property alias ipAddress: ipAddressField.text
    property alias ipPort: ipPortField.text
    property string ipAddressError: ""
    property string ipPortError: ""
    property string storeError: ""

    signal searchBluetoothDevices()
    signal connectionMethodChanged(string method)
    signal ipAddressEdited(string address)
    signal ipPortEdited(string port)

    objectName: "settingsView"
    viewTitle: "Settings"

    onConnectionMethodTextChanged: methodRow.checkedButton = connectionMethodText === "wifi" ? wifiButton : bluetoothButton

    Rectangle {
        anchors.fill: frame
        gradient: Gradient {
            GradientStop { position: 0.00; color: "#333333" }
            GradientStop { position: 0.08; color: "#4c4c4c" }
            GradientStop { position: 0.9; color: "#7f7f7f" }
            GradientStop { position: 1.00; color: "#a6a6a6" }
        }
    }

    Flickable {
        id: flickable

        anchors { fill: frame; margins: 16 }
        contentWidth: width
        contentHeight: column.height
        flickableDirection: Flickable.VerticalFlick
        clip: true

        Column {
            id: column

            width: flickable.width
            spacing: 16

            Text {
                objectName: "storeError"
                width: parent.width
                visible: text !== ""
                text: settingsView.storeError
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pointSize: 16
                font.bold: true
                color: "#ffd966"
            }

            Item {
                width: parent.width
                height: methodLabel.height + 16 + methodRow.height

                Text {
                    id: methodLabel

                    text: "Connection method"
                    font.pointSize: 20
                    color: theme.inverted ? "#ffffff" : "#000000"
                }

                ButtonRow {
                    id: methodRow

                    objectName: "methodRow"
                    anchors { top: methodLabel.bottom; topMargin: 16; left: parent.left; right: parent.right }

                    Button {
                        id: bluetoothButton

                        objectName: "bluetoothButton"
                        text: "Bluetooth"
                        checkable: true
                        onClicked: settingsView.connectionMethodChanged("bluetooth")
                    }

                    Button {
                        id: wifiButton

                        objectName: "wifiButton"
                        text: "WiFi"
                        checkable: true
                        onClicked: settingsView.connectionMethodChanged("wifi")
                    }
                }
            }

            ListSection {
                sectionName: "Bluetooth"
            }

            // The value moves below its label when the two do not fit side by side.
            Item {
                readonly property bool sideBySide: deviceLabel.width + 16 + deviceValue.implicitWidth <= width

                width: parent.width
                height: sideBySide ? Math.max(deviceLabel.height, deviceValue.height) : deviceLabel.height + deviceValue.height

                Text {
                    id: deviceLabel

                    text: "Device"
                    font.pointSize: 20
                    color: theme.inverted ? "#ffffff" : "#000000"
                }

                // The name comes from the air: never read as markup.
                Text {
                    id: deviceValue

                    objectName: "deviceValue"
                    anchors.right: parent.right
                    y: parent.sideBySide ? 0 : deviceLabel.height
                    width: Math.min(implicitWidth, parent.width)
                    text: "None"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignRight
                    font.pointSize: 20
                    color: theme.inverted ? "#ffffff" : "#000000"
                }
            }

            Item {
                readonly property bool sideBySide: addressLabel.width + 16 + addressValue.implicitWidth <= width

                width: parent.width
                height: sideBySide ? Math.max(addressLabel.height, addressValue.height) : addressLabel.height + addressValue.height

                Text {
                    id: addressLabel

                    text: "Device address"
                    font.pointSize: 20
                    color: theme.inverted ? "#ffffff" : "#000000"
                }

                Text {
                    id: addressValue

                    objectName: "addressValue"
                    anchors.right: parent.right
                    y: parent.sideBySide ? 0 : addressLabel.height
                    width: Math.min(implicitWidth, parent.width)
                    text: "00:00:00:00:00:00"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignRight
                    font.pointSize: 20
                    color: theme.inverted ? "#ffffff" : "#000000"
                }
            }

            Item {
                width: parent.width
                height: searchButton.height

                Button {
                    id: searchButton

                    objectName: "searchButton"
                    anchors.right: parent.right
                    text: "Search"
                    onClicked: settingsView.searchBluetoothDevices()
                }
            }

            ListSection {
                sectionName: "WiFi"
            }

            Item {
                width: parent.width
                height: Math.max(ipAddressLabel.height, ipAddressField.height)

                Text {
                    id: ipAddressLabel

                    anchors.verticalCenter: parent.verticalCenter
                    text: "IP address"
                    font.pointSize: 20
                    color: theme.inverted ? "#ffffff" : "#000000"
                }

                // Numbers first, but a host name may be typed too.
                TextField {
                    id: ipAddressField

                    objectName: "ipAddressField"
                    anchors.right: parent.right
                    width: 225
                    text: "0.0.0.0"
                    inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText
                    onTextChanged: settingsView.ipAddressEdited(text)
                }
            }

            Text {
                objectName: "ipAddressError"
                width: parent.width
                visible: text !== ""
                text: settingsView.ipAddressError
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignRight
                font.pointSize: 16
                color: "#ffd966"
            }

            Item {
                width: parent.width
                height: Math.max(ipPortLabel.height, ipPortField.height)

                Text {
                    id: ipPortLabel

                    anchors.verticalCenter: parent.verticalCenter
                    text: "Port"
                    font.pointSize: 20
                    color: theme.inverted ? "#ffffff" : "#000000"
                }

                TextField {
                    id: ipPortField

                    objectName: "ipPortField"
                    anchors.right: parent.right
                    width: 100
                    text: "0"
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    // Digits only; the settings judge the range and say why a number is refused.
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,5}/ }
                    onTextChanged: settingsView.ipPortEdited(text)
                }
            }

            Text {
                objectName: "ipPortError"
                width: parent.width
                visible: text !== ""
                text: settingsView.ipPortError
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignRight
                font.pointSize: 16
                color: "#ffd966"
            }
        }
    }
}
