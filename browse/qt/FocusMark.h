#pragma once

#include <QFocusFrame>

namespace tabulon::browse {

// Shows where the keyboard focus is: a frame in the palette's highlight
// colour over the edge of a widget while the focus is in it, for styles that
// draw none around a table or a text. It lies over the widget as a child of
// it, which assistive technology passes over as it does every focus frame.
class FocusMark : public QFocusFrame {
    Q_OBJECT

public:
    explicit FocusMark(QWidget& target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget& m_target;
};

}  // namespace tabulon::browse
