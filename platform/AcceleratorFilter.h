#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "res/Accelerators.h"

class QWidget;

namespace tabulon::platform {

// Translates a window's accelerator keys into commands before any control of
// that window sees them, so a focused edit box never gets Ctrl+C or Shift+Insert.
// A key of the table is always taken, whether or not its command has a handler.
// That holds in the window's floating toolbar too; dialogs keep their keys.
class AcceleratorFilter : public QObject {
public:
    AcceleratorFilter(QWidget* window, std::vector<res::Accelerator> table,
                      std::function<void(unsigned id)> dispatch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool BelongsToWindow(const QWidget& widget) const;

    QWidget* m_window;
    std::vector<res::Accelerator> m_table;
    std::function<void(unsigned id)> m_dispatch;
};

}  // namespace tabulon::platform
