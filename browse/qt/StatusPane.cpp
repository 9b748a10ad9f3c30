#include "StatusPane.h"

#include <QAccessibleWidget>

namespace tabulon::browse {

namespace {

// A label tells assistive technology of a new text only while it has no
// accessible name of its own, so the pane's name is made here, from its text
// at the time it is asked for.
class StatusPaneAccessible : public QAccessibleWidget {
public:
    explicit StatusPaneAccessible(StatusPane* pane)
        : QAccessibleWidget(pane, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        const auto* pane = static_cast<const StatusPane*>(object());
        switch (kind) {
            case QAccessible::Name:
                return pane->text().isEmpty() ? pane->What()
                                              : pane->What() + QStringLiteral(": ") + pane->text();
            case QAccessible::Value: return pane->text();
            default: return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface* PaneInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(StatusPane::staticMetaObject.className())) {
        return new StatusPaneAccessible(static_cast<StatusPane*>(object));
    }
    return nullptr;
}

}  // namespace

StatusPane::StatusPane(QString what, QWidget* parent) : QLabel(parent), m_what(std::move(what)) {
    static const bool installed = (QAccessible::installFactory(&PaneInterface), true);
    Q_UNUSED(installed);
}

}  // namespace tabulon::browse
