import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// A button of the palette: an icon, an optional label and an optional trailing element, in one of
// five tones. An icon-only button shows its tooltip; the accessible name is the label, else the
// tooltip.
T.AbstractButton {
    id: root

    enum Tone { Primary, Secondary, Active, Paused, Danger }

    property string iconName: ""
    property int tone: LmButton.Secondary
    property int buttonHeight: 32
    property string toolTipText: ""
    property Component trailing: null
    property bool fullWidth: false

    readonly property color foreground: {
        switch (tone) {
        case LmButton.Primary: return Theme.textOnAccent
        case LmButton.Active: return Theme.accentText
        case LmButton.Paused: return Theme.warningText
        case LmButton.Danger: return Theme.dangerText
        default: return Theme.textPrimary
        }
    }

    implicitHeight: buttonHeight
    implicitWidth: Math.max(buttonHeight, implicitContentWidth + (text.length > 0 ? 24 : 0))
    width: fullWidth && parent ? parent.width : implicitWidth
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: enabled ? 1 : 0.5

    Accessible.role: Accessible.Button
    Accessible.name: text.length > 0 ? text : toolTipText
    Accessible.description: text.length > 0 ? toolTipText : ""
    Accessible.onPressAction: root.clicked()

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 6
            LmIcon {
                y: (parent.height - height) / 2
                visible: root.iconName.length > 0
                name: root.iconName
                color: root.foreground
                size: root.buttonHeight >= 32 ? 16 : 14
            }
            Text {
                y: (parent.height - height) / 2
                visible: root.text.length > 0
                text: root.text
                color: root.foreground
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Loader {
                y: (parent.height - height) / 2
                active: root.trailing !== null
                sourceComponent: root.trailing
            }
        }
    }

    background: Rectangle {
        radius: 8
        color: {
            switch (root.tone) {
            case LmButton.Primary:
                return root.down ? Theme.accentFillPressed : root.hovered ? Theme.accentFillHover : Theme.accentFill
            case LmButton.Active: return Theme.accentTint
            case LmButton.Paused: return Theme.warningTint
            case LmButton.Danger: return root.hovered || root.down ? Theme.dangerTint : "transparent"
            default: return root.down ? Theme.inputFill : root.hovered ? Theme.subtleFill : Theme.surface
            }
        }
        border.width: root.tone === LmButton.Primary || root.tone === LmButton.Danger ? 0 : 1
        border.color: {
            switch (root.tone) {
            case LmButton.Active: return Theme.accentTintBorder
            case LmButton.Paused: return Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.45)
            default: return root.hovered ? Theme.cardHoverBorder : Theme.border
            }
        }
        LmFocusRing { target: root; cornerRadius: 8; visible: root.visualFocus }
    }

    LmToolTip {
        text: root.toolTipText
        visible: root.hovered && root.toolTipText.length > 0
    }
}
