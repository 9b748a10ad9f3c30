/*
 * Catches key presses on their way to a window's widgets and dispatches the command of the
 * matching accelerator. eventFilter lets everything else through by returning false: other events,
 * objects that are no widgets, and widgets that BelongsToWindow turns down.
 */
#include "AcceleratorFilter.h"

#include <QKeyEvent>
#include <QWidget>

namespace tabulon::platform {

// The window becomes the QObject parent, so the filter is deleted with it and m_window does not
// outlive it.
AcceleratorFilter::AcceleratorFilter(QWidget* window, std::vector<res::Accelerator> table,
                                     std::function<void(unsigned id)> dispatch)
    : QObject(window),
      m_window(window),
      m_table(std::move(table)),
      m_dispatch(std::move(dispatch)) {}

// The window's own widgets, and those of its tool windows such as a floating
// toolbar; dialogs are windows of their own.
bool AcceleratorFilter::BelongsToWindow(const QWidget& widget) const {
    const QWidget* top = widget.window();
    return top == m_window || (top->windowType() == Qt::Tool && top->parentWidget() &&
                               top->parentWidget()->window() == m_window);
}

bool AcceleratorFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !BelongsToWindow(*widget)) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    constexpr Qt::KeyboardModifiers kModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Masking drops flags such as KeypadModifier, which would otherwise keep a keypad key from
    // matching.
    const QKeyCombination pressed(key->modifiers() & kModifiers, Qt::Key(key->key()));
    for (const res::Accelerator& accelerator : m_table) {
        if (accelerator.keys == pressed) {
            // The first match in the table wins, and returning true keeps the key from the widget.
            m_dispatch(accelerator.id);
            return true;
        }
    }
    return false;
}

}  // namespace tabulon::platform
