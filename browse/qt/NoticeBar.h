#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace tabulon::browse {

// A bar above the records that tells what happened to the table, with a
// button that acts on it (none where there is nothing to do) and one that
// closes it. Hidden until it tells something.
class NoticeBar : public QFrame {
    Q_OBJECT

public:
    // name: what the bar is about, as screen readers say it; action: the
    // button's text, empty for none.
    NoticeBar(const QString& name, const QString& action, QWidget* parent = nullptr);

    void Tell(const QString& text);
    QLabel* Text() const { return m_text; }
    QPushButton* Action() const { return m_action; }

signals:
    void actionChosen();

private:
    QLabel* m_text;
    QPushButton* m_action = nullptr;
};

}  // namespace tabulon::browse
