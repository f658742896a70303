import QtQuick
import Velomir.Platform 1.0

VelView {
    viewTitle: "Broken"
    NoSuchType {
    }
}
