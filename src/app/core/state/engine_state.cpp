/*
 * Setters of EngineState: each stores its value through change() and emits the matching signal
 * only on a real change, so bindings do not re-run for equal writes; create() gives QML the
 * calling engine's own instance.
 */
#include "core/state/engine_state.h"

#include "core/qml/engine_singletons.h"

namespace {

// Assigns and returns true only when the value differs; two absent board ids compare equal, so
// clearing a board that is already empty emits nothing.
template <typename T>
bool change(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

EngineState *EngineStateSingleton::create(QQmlEngine *engine, QJSEngine *)
{
    return EngineSingletons::get<EngineState>(engine);
}

void EngineState::setCurrentBoard(const BoardId &board)
{
    if (change(currentBoard_, board))
        emit currentBoardChanged();
}

void EngineState::setDestinationBoard(const BoardId &board)
{
    if (change(destinationBoard_, board))
        emit destinationBoardChanged();
}

void EngineState::setBoardViewSwitch(const BoardId &board)
{
    if (change(boardViewSwitch_, board))
        emit boardViewSwitchChanged();
}

void EngineState::setCapturePaused(bool paused)
{
    if (change(capturePaused_, paused))
        emit capturePausedChanged();
}

void EngineState::setWindowResizing(bool resizing)
{
    if (change(windowResizing_, resizing))
        emit windowResizingChanged();
}
