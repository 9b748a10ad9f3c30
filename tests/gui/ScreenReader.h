#pragma once

class QAccessibleEvent;

namespace tabulon::test {

// As a screen reader's arrival does: the platform's accessibility says it is
// active (which QAccessible::setActive alone does not on every platform), and
// Qt's widgets send their accessibility events from then on.
void SetScreenReaderActive(bool active);

// What a screen reader asks of every event it is told: the announced
// object's name, description, value, role, state and place, its first
// children, the text it holds, and for a table the rows the event names.
// Every desktop test runs with it listening, so that no window offers a
// reader an object that is gone or a row past its model.
void ReadWhatIsAnnounced(QAccessibleEvent* event);

}  // namespace tabulon::test
