#pragma once

#include <utility>

#include <QObject>

namespace zelmor {

enum class CubitStateStatusEnum { initial, loading };

// Signal side of a state holder. moc cannot process templates, so the signal lives here and the
// typed state in Cubit<State>.
class CubitBase : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // After every emit; listeners read state() again.
    void changed();
};

// Holds one immutable state value and tells listeners about each new one. States carry a
// revision flag that every copyWith inverts, so two consecutive states always differ and every
// emit reaches the listeners.
template <typename State>
class Cubit : public CubitBase {
public:
    explicit Cubit(State initial = State(), QObject* parent = nullptr)
        : CubitBase(parent), _state(std::move(initial)) {}

    const State& state() const { return _state; }

protected:
    void emitState(State next) {
        _state = std::move(next);
        emit changed();
    }

private:
    State _state;
};

}  // namespace zelmor
