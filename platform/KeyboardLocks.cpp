#include "KeyboardLocks.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace tabulon::platform {

namespace {

// X11 modifier bits: Lock is Caps Lock; Num Lock is bound to Mod2 almost everywhere.
constexpr quint32 kX11LockMask = 1u << 1;
constexpr quint32 kX11Mod2Mask = 1u << 4;

}  // namespace

KeyboardLocks::KeyboardLocks(QObject* parent)
    : QObject(parent), m_fromX11(QGuiApplication::platformName() == QLatin1String("xcb")) {}

bool KeyboardLocks::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    // A key event reaches its window once before it travels through the widgets.
    if (!m_fromX11 || !watched->isWindowType() || (!press && event->type() != QEvent::KeyRelease)) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool caps = (key->nativeModifiers() & kX11LockMask) != 0;
    const bool num = (key->nativeModifiers() & kX11Mod2Mask) != 0;
    const bool scroll =
        m_scroll != (press && key->key() == Qt::Key_ScrollLock && !key->isAutoRepeat());
    if (caps != m_caps || num != m_num || scroll != m_scroll) {
        m_caps = caps;
        m_num = num;
        m_scroll = scroll;
        emit changed();
    }
    return false;
}

}  // namespace tabulon::platform
