#pragma once

#include <QLabel>

namespace tabulon::browse {

// A label whose text changes as the window works: assistive technology reads
// it as what it is followed by what it says ("Record count: 975 records"),
// and hears of each change of its text.
class StatusPane : public QLabel {
    Q_OBJECT

public:
    explicit StatusPane(QString what, QWidget* parent = nullptr);

    const QString& What() const { return m_what; }

private:
    QString m_what;
};

}  // namespace tabulon::browse
