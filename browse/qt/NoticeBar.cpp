/*
 * Builds a text with an optional button and a close button beside it, passes a click on the
 * optional button on as actionChosen, and shows itself when Tell gives it a text.
 */
#include "NoticeBar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include "StatusPane.h"

namespace tabulon::browse {

NoticeBar::NoticeBar(const QString& name, const QString& action, QWidget* parent)
    : QFrame(parent), m_text(new StatusPane(name)) {
    setAccessibleName(name);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    m_text->setWordWrap(true);
    // Made without a parent; adding it to the layout makes the bar its owner.
    layout->addWidget(m_text, 1);
    if (!action.isEmpty()) {
        m_action = new QPushButton(action);
        connect(m_action, &QPushButton::clicked, this, &NoticeBar::actionChosen);
        layout->addWidget(m_action);
    }
    auto* close = new QToolButton;
    close->setText(QStringLiteral("\u00D7"));
    close->setAutoRaise(true);
    close->setAccessibleName(QStringLiteral("Close ") + name.toLower());
    close->setToolTip(QStringLiteral("Close"));
    // Closing only hides the bar, so the next Tell brings it back.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    layout->addWidget(close);
    hide();
}

void NoticeBar::Tell(const QString& text) {
    m_text->setText(text);
    show();
}

}  // namespace tabulon::browse
