#pragma once

#include <QObject>

namespace tabulon::platform {

// Follows Caps Lock, Num Lock and Scroll Lock for the status bar. Qt has no
// query for them, so they are read from the X11 modifier state of each key
// event, and Scroll Lock, which X reports in no state, is toggled by its key.
// Elsewhere, and before the first key, they read as off.
class KeyboardLocks : public QObject {
    Q_OBJECT

public:
    explicit KeyboardLocks(QObject* parent = nullptr);

    bool CapsLock() const { return m_caps; }
    bool NumLock() const { return m_num; }
    bool ScrollLock() const { return m_scroll; }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_fromX11;
    bool m_caps = false;
    bool m_num = false;
    bool m_scroll = false;
};

}  // namespace tabulon::platform
