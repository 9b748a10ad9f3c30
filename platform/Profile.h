#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace tabulon::platform {

// The per-user profile of the program: the settings under a company key and,
// below it, the application's name.
class Profile {
public:
    Profile(QString registryKey, QString applicationName);

    std::unique_ptr<QSettings> Open() const;

private:
    QString m_registryKey;
    QString m_applicationName;
};

// The program's own profile, under the application's name.
Profile ProgramProfile();

}  // namespace tabulon::platform
