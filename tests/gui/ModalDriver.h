#pragma once

#include <functional>

class QWidget;

namespace tabulon::test {

// Acts on the next modal window once it is up: the test's stand-in for the
// user in front of a dialog that blocks the caller until it closes.
void WhenModalShows(std::function<void(QWidget* modal)> act);

}  // namespace tabulon::test
