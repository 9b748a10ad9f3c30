#pragma once

#include <QKeyCombination>
#include <vector>

namespace tabulon::res {

struct Accelerator {
    QKeyCombination keys;
    unsigned id;
};

// The main frame's accelerator table, by key.
const std::vector<Accelerator>& MainFrameAccelerators();

}  // namespace tabulon::res
