/*
 * Shows a modal dialog listing an archive's tables and returns the name picked. The Open button
 * and activating an entry both accept the dialog, and the name is read from the list after it
 * closes.
 */
#include "ArchiveTableChoice.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulon::browse {

std::optional<std::string> ChooseArchiveTable(QWidget* owner, const std::string& archive,
                                              const std::vector<std::string>& tables) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("archiveTableChoice"));
    dialog.setWindowTitle(QStringLiteral("Browse a Table in the Archive"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("archiveTables"));
    list->setAccessibleName(QStringLiteral("Tables in the archive"));
    for (const std::string& table : tables) {
        list->addItem(QString::fromStdString(table));
    }
    // Comes after the names are added, since a row can be made current only once it exists.
    list->setCurrentRow(0);
    auto* label = new QLabel(
        QStringLiteral("&Tables in %1:").arg(QFileInfo(QFile::decodeName(archive.c_str())).fileName()),
        &dialog);
    // The label's mnemonic, Alt+T, moves the focus to its buddy, the list.
    label->setBuddy(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    list->setFocus();
    // With no tables there is no current item, so even an accepted dialog returns none.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) {
        return std::nullopt;
    }
    return list->currentItem()->text().toStdString();
}

}  // namespace tabulon::browse
