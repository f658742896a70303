import QtQuick

QtObject {
    property color backgroundColor: theme.inverted ? "#000000" : "#e0e1e2"
}
