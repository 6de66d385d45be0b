#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// The small shared state of one engine that is no preference: the board in view, the destination
// board the panel shows, a request to switch the dashboard to a board, whether capture is paused
// and whether the main window is being resized. Each value has its own change signal, emitted
// only for a real change. Empty board ids in QML mean no board.
class EngineState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentBoardId READ currentBoardIdText WRITE setCurrentBoardIdText NOTIFY currentBoardChanged)
    Q_PROPERTY(QString destinationBoardId READ destinationBoardIdText WRITE setDestinationBoardIdText NOTIFY destinationBoardChanged)
    Q_PROPERTY(bool capturePaused READ capturePaused WRITE setCapturePaused NOTIFY capturePausedChanged)
    Q_PROPERTY(bool windowResizing READ windowResizing NOTIFY windowResizingChanged)

public:
    using BoardId = std::optional<QString>;

    explicit EngineState(QObject *parent = nullptr) : QObject(parent) {}

    // The board new captures are filed into (main engine) or the viewed board (panel engine).
    const BoardId &currentBoard() const { return currentBoard_; }
    void setCurrentBoard(const BoardId &board);
    // The destination board as the board selector and the panel header show it.
    const BoardId &destinationBoard() const { return destinationBoard_; }
    void setDestinationBoard(const BoardId &board);
    // A request to the dashboard to switch its view to a board.
    const BoardId &boardViewSwitch() const { return boardViewSwitch_; }
    void setBoardViewSwitch(const BoardId &board);
    bool capturePaused() const { return capturePaused_; }
    void setCapturePaused(bool paused);
    bool windowResizing() const { return windowResizing_; }
    void setWindowResizing(bool resizing);

    QString currentBoardIdText() const { return currentBoard_.value_or(QString()); }
    void setCurrentBoardIdText(const QString &id) { setCurrentBoard(boardOf(id)); }
    QString destinationBoardIdText() const { return destinationBoard_.value_or(QString()); }
    void setDestinationBoardIdText(const QString &id) { setDestinationBoard(boardOf(id)); }

signals:
    void currentBoardChanged();
    void destinationBoardChanged();
    void boardViewSwitchChanged();
    void capturePausedChanged();
    void windowResizingChanged();

private:
    static BoardId boardOf(const QString &id) { return id.isEmpty() ? BoardId() : BoardId(id); }

    BoardId currentBoard_;
    BoardId destinationBoard_;
    BoardId boardViewSwitch_;
    bool capturePaused_ = false;
    bool windowResizing_ = false;
};

// EngineState as QML sees it: the calling engine's instance (see core/qml/engine_singletons.h).
// The type is not the singleton itself because Qt 6.4 makes a new object of a singleton type it
// can construct, without asking its create().
struct EngineStateSingleton
{
    Q_GADGET
    QML_FOREIGN(EngineState)
    QML_NAMED_ELEMENT(EngineState)
    QML_SINGLETON
public:
    static EngineState *create(QQmlEngine *engine, QJSEngine *);
};
