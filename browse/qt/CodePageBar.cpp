/*
 * Builds a strip that tells which code page a table's texts are shown in and offers a few other
 * readings of them. The constructor does all the work: it words the message by whether the page
 * was guessed, then turns the ranked candidates into buttons until the limit is reached. A click
 * on a reading emits codePageChosen and hides the bar; the bar changes no text itself, so a
 * listener has to apply the page.
 */
#include "CodePageBar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include "StatusPane.h"

namespace tabulon::browse {

namespace {

constexpr int kSampleCharacters = 24;

// White space is collapsed before the cut, so padding takes no room. A line of 30 characters
// becomes its first 23 and an ellipsis, 24 in all; one of exactly 24 stays whole.
QString SampleOf(const CodePageCandidate& candidate) {
    QString line = QString::fromStdString(candidate.sampleLine).simplified();
    return line.size() > kSampleCharacters ? line.left(kSampleCharacters - 1) + QChar(0x2026) : line;
}

}  // namespace

CodePageBar::CodePageBar(const CodePageGuess& guess, const CodePage& shown, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("codePageBar"));
    setAccessibleName(QStringLiteral("Code page suggestions"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    const QString label = QString::fromLatin1(shown.info->label);
    auto* text = new StatusPane(QStringLiteral("Code page suggestions"));
    text->setWordWrap(true);
    text->setText(shown.source == CodePageSource::Guessed
                      ? QStringLiteral("The table names no code page; its texts read best as "
                                       "code page %1. Other readings:")
                            .arg(label)
                      : QStringLiteral("The table names no code page, and its texts read about "
                                       "as well in several; shown in code page %1. Readings:")
                            .arg(label));
    layout->addWidget(text, 1);
    int offered = 0;
    for (const CodePageCandidate& candidate : guess.ranked) {
        // The page already shown is passed over without counting, so it takes none of the kOffered
        // places. Pages are compared by address, not by label.
        if (candidate.page == shown.info || offered == kOffered) {
            continue;
        }
        ++offered;
        const QString name = QString::fromLatin1(candidate.page->label);
        auto* reading = new QPushButton(QStringLiteral("%1: %2").arg(name, SampleOf(candidate)));
        reading->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        reading->setToolTip(QStringLiteral("Show the texts in %1")
                                .arg(QString::fromLatin1(candidate.page->menuName)));
        reading->setAccessibleName(QStringLiteral("Code page %1").arg(name));
        reading->setAccessibleDescription(QString::fromStdString(candidate.sampleLine));
        // The pointer is copied out because candidate is a reference into guess, which may be gone
        // by the time of the click.
        connect(reading, &QPushButton::clicked, this, [this, page = candidate.page] {
            emit codePageChosen(page);
            hide();
        });
        layout->addWidget(reading);
    }
    auto* close = new QToolButton;
    close->setText(QStringLiteral("\u00D7"));
    close->setAutoRaise(true);
    close->setAccessibleName(QStringLiteral("Close code page suggestions"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    layout->addWidget(close);
}

}  // namespace tabulon::browse
