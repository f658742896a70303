import QtQuick

// Values of Page.orientationLock.
QtObject {
    enum Orientation {
        Automatic,
        LockPortrait,
        LockLandscape,
        LockPrevious,
        Manual
    }
}
