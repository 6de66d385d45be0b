import QtQuick
import Copyloom.Controls

// A section's title, upper case.
Text {
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.8
    font.capitalization: Font.AllUppercase
    color: Theme.textMuted
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
