#pragma once

#include <QFrame>

#include "table/CodePageGuess.h"

namespace tabulon::browse {

// Over the records of a table that names no code page: which page its texts
// are shown in and why, and the next readings of them, each with a line of
// the texts as it reads them and one click from being shown.
class CodePageBar : public QFrame {
    Q_OBJECT

public:
    // shown is the page the texts are shown in: the guess's best where it is
    // confident, else the default.
    CodePageBar(const CodePageGuess& guess, const CodePage& shown, QWidget* parent = nullptr);

    // The readings offered, at most this many.
    static constexpr int kOffered = 3;

signals:
    void codePageChosen(const CodePageInfo* page);
};

}  // namespace tabulon::browse
