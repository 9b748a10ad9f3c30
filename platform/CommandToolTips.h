#pragma once

#include <QObject>

namespace tabulon::platform {

// Shows a toolbar button's tooltip from the string table, keyed by the
// command id its action carries. A command without a tooltip shows none:
// Qt would otherwise offer the button's text.
class CommandToolTips : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tabulon::platform
