import QtQuick

// Text in the platform's size and theme colour. The size is in points, as the pages give theirs.
Text {
    font.pointSize: 18
    color: theme.inverted ? "#ffffff" : "#191919"
    wrapMode: Text.Wrap
}
