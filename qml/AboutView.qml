import QtQuick

// The About page: the logo, the program's name and version, its maker's rights line and contact links, the
// warranty disclaimer, and the credits of the library and the artwork. The three texts that hold a link are rich
// text (our own, fixed); every other text is plain. A link opens in the platform's mail or web application.
VelView {
    id: aboutView

    // The program's name and version, from the view model.
    property string versionText: ""
    readonly property color textColor: theme.inverted ? "#ffffff" : "#000000"

    objectName: "aboutView"
    viewTitle: "About"

    Rectangle {
        anchors.fill: aboutView.frame
        gradient: Gradient {
            GradientStop { position: 0.00; color: "#333333" }
            GradientStop { position: 0.08; color: "#4c4c4c" }
            GradientStop { position: 0.9; color: "#7f7f7f" }
            GradientStop { position: 1.00; color: "#a6a6a6" }
        }
    }

    Flickable {
        id: flickable

        objectName: "aboutContent"
        anchors {
            fill: parent
            // Below the header in portrait; in landscape the page gives the header less room.
            topMargin: rootWindow.inPortrait ? 72 : 46
            leftMargin: 16
            rightMargin: 16
        }
        contentWidth: width
        contentHeight: content.height
        clip: true

        Item {
            id: content

            width: flickable.width
            height: artworkCredit.y + artworkCredit.height + 16

            Image {
                id: logo

                objectName: "aboutLogo"
                anchors { top: parent.top; topMargin: 32; horizontalCenter: parent.horizontalCenter }
                source: "qrc:/plainlogo.png"
            }

            Text {
                id: version

                objectName: "aboutVersion"
                anchors { top: logo.bottom; topMargin: 32 }
                width: parent.width
                text: aboutView.versionText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pointSize: 22
                color: aboutView.textColor
            }

            Text {
                id: rights

                objectName: "aboutRights"
                anchors { top: version.bottom; topMargin: 16 }
                width: parent.width
                text: "Copyright \u00a9 Vantrel. All rights reserved."
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pointSize: 16
                color: aboutView.textColor
            }

            Column {
                id: contact

                anchors { top: rights.bottom; topMargin: 16 }
                width: parent.width

                Text {
                    objectName: "aboutMail"
                    width: parent.width
                    text: "<a href=\"mailto:support@velomir.example\">support@velomir.example</a>"
                    textFormat: Text.StyledText
                    linkColor: "#ffffff"
                    horizontalAlignment: Text.AlignHCenter
                    font.pointSize: 16
                    color: aboutView.textColor
                    onLinkActivated: function (link) { Qt.openUrlExternally(link) }
                }

                Text {
                    objectName: "aboutWeb"
                    width: parent.width
                    text: "<a href=\"https://velomir.example\">https://velomir.example</a>"
                    textFormat: Text.StyledText
                    linkColor: "#ffffff"
                    horizontalAlignment: Text.AlignHCenter
                    font.pointSize: 16
                    color: aboutView.textColor
                    onLinkActivated: function (link) { Qt.openUrlExternally(link) }
                }
            }

            Text {
                id: warranty

                objectName: "aboutWarranty"
                anchors { top: contact.bottom; topMargin: 16 }
                width: parent.width
                text: "The program is provided AS IS with NO WARRANTY OF ANY KIND, INCLUDING THE WARRANTY OF DESIGN, "
                      + "MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE."
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pointSize: 16
                color: aboutView.textColor
            }

            ListSection {
                id: section

                anchors { top: warranty.bottom; topMargin: 16 }
                sectionName: "3rd Party Licenses and Credits"
            }

            Text {
                id: libraryCredit

                objectName: "aboutLibraryCredit"
                anchors { top: section.bottom; topMargin: 16 }
                width: parent.width
                text: "Qt, the cross-platform application framework, is used under the GNU Lesser General Public "
                      + "License (LGPL) version 3. Qt is copyright The Qt Company Ltd. "
                      + "<a href=\"https://www.qt.io\">https://www.qt.io</a>"
                textFormat: Text.StyledText
                linkColor: "#ffffff"
                wrapMode: Text.WordWrap
                font.pointSize: 16
                color: aboutView.textColor
                onLinkActivated: function (link) { Qt.openUrlExternally(link) }
            }

            Text {
                id: artworkCredit

                objectName: "aboutArtworkCredit"
                anchors { top: libraryCredit.bottom; topMargin: 16 }
                width: parent.width
                text: "The logo, the menu pictures and the gauge faces are Velomir's own artwork, drawn for it by "
                      + "Vantrel and built from its sources; they fall under the rights notice above."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pointSize: 16
                color: aboutView.textColor
            }
        }
    }
}
