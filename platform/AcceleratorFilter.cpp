#include "AcceleratorFilter.h"

#include <QKeyEvent>
#include <QWidget>

namespace tabulon::platform {

AcceleratorFilter::AcceleratorFilter(QWidget* window, std::vector<res::Accelerator> table,
                                     std::function<void(unsigned id)> dispatch)
    : QObject(window),
      m_window(window),
      m_table(std::move(table)),
      m_dispatch(std::move(dispatch)) {}

bool AcceleratorFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    constexpr Qt::KeyboardModifiers kModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QKeyCombination pressed(key->modifiers() & kModifiers, Qt::Key(key->key()));
    for (const res::Accelerator& accelerator : m_table) {
        if (accelerator.keys == pressed) {
            m_dispatch(accelerator.id);
            return true;
        }
    }
    return false;
}

}  // namespace tabulon::platform
