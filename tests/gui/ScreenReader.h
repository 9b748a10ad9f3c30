#pragma once

namespace tabulon::test {

// As a screen reader's arrival does: the platform's accessibility says it is
// active (which QAccessible::setActive alone does not on every platform), and
// Qt's widgets send their accessibility events from then on.
void SetScreenReaderActive(bool active);

}  // namespace tabulon::test
