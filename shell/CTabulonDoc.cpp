#include "CTabulonDoc.h"

#include <QFile>
#include <QFileInfo>

#include "res/StringTable.h"
#include "res/resource.h"

namespace {

// The document name, the second field of the document template string.
QString DocumentName() {
    return tabulon::res::LoadString(tabulon::res::IDR_MAINFRAME).section(QLatin1Char('\n'), 1, 1);
}

}  // namespace

CTabulonDoc::CTabulonDoc() {
    // Nothing is ever modified, so there is nothing to save and no file is
    // written; Save is taken here so that it never reaches a save dialog.
    MapCommand(tabulon::res::ID_FILE_SAVE, [] {});
}

bool CTabulonDoc::OnNewDocument() {
    SetTitle(DocumentName());
    return true;
}

bool CTabulonDoc::OnOpenDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    SetTitle(QFileInfo(path).fileName());
    return true;
}

void CTabulonDoc::SetTitle(const QString& title) {
    m_strTitle = title;
    emit titleChanged(m_strTitle);
}
