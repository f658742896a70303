import QtQuick

// Values of the `status` of Menu and QueryDialog. Ours open and close at once, so they are only ever Open or
// Closed; Opening and Closing keep the values pages compare against.
QtObject {
    enum Status {
        Opening,
        Open,
        Closing,
        Closed
    }
}
