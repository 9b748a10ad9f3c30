#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace tabulon::platform {

enum class FileMustExist { No, Yes };

// The framework's filter form, "Name|pattern;pattern|...||", in Qt's form,
// "Name (pattern pattern);;...". A name that already ends in its patterns in
// parentheses is kept as it is.
QString QtFilterFromFrameworkFilter(const QString& filter);

// A dialog of the open kind on the given filter. Unless the file must exist,
// it accepts the name of a file that does not exist; it adds no extension and
// asks nothing about a file that exists. An empty title keeps Qt's own.
std::unique_ptr<QFileDialog> CreateOpenFileDialog(QWidget* owner, const QString& frameworkFilter,
                                                  FileMustExist mustExist,
                                                  const QString& title = QString());

// Runs that dialog modally: the chosen full path, or nothing when cancelled.
std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& frameworkFilter,
                                        FileMustExist mustExist, const QString& title = QString());

// A dialog of the save kind on the given filter: its button says Save. It
// adds no extension and asks nothing about a file that exists, since the
// caller makes the final name from the name typed and the filter chosen.
std::unique_ptr<QFileDialog> CreateSaveFileDialog(QWidget* owner, const QString& frameworkFilter,
                                                  const QString& title);

// What the user answered a save dialog with: the full path typed or chosen,
// and the index of the filter chosen.
struct SaveAnswer {
    QString path;
    int filterIndex;
};

// Runs that dialog modally: the answer, or nothing when cancelled. A test's
// stub answers it too, with the first filter chosen.
std::optional<SaveAnswer> ChooseFileToSave(QWidget* owner, const QString& frameworkFilter,
                                           const QString& title);

// Tests answer the dialog themselves; an empty stub restores the dialog.
struct FileDialogRequest {
    QString qtFilter;
    FileMustExist mustExist;
    QString title;
};
using FileDialogStub = std::function<std::optional<QString>(const FileDialogRequest& request)>;
void SetFileDialogStub(FileDialogStub stub);

}  // namespace tabulon::platform
