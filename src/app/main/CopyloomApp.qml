import QtQuick

// The dashboard's root view.
Rectangle {
    id: root
    objectName: "copyloomApp"
    color: "#f6f5f2"

    Text {
        anchors.centerIn: parent
        text: "Copyloom"
        font.pixelSize: 28
        color: "#2b2a28"
    }
}
