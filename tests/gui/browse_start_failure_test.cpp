// The desktop program run as a process on a table --browse cannot open: it
// shows its message, and once the user has answered it, ends with status 1.
// The program runs on Qt's VNC platform, through which the test presses
// Return as a user at the screen would.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <cstdint>
#include <optional>
#include <string>

#include "TempFolder.h"

namespace tabulon::test {
namespace {

constexpr std::uint32_t kReturnKey = 0xFF0D;
constexpr int kMostPresses = 400;

// A port no one listens on now, for the program's VNC server.
std::optional<std::uint16_t> FreePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::optional<std::uint16_t> port;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(probe);
    return port;
}

bool ReadAll(int socket, void* into, std::size_t size) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t got = ::recv(socket, at, size, 0);
        if (got <= 0) {
            return false;
        }
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int socket, const void* bytes, std::size_t size) {
    return ::send(socket, bytes, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// A viewer's side of the VNC handshake, as Qt's server speaks it (version
// 3.3, no authentication), up to the server's description of its screen.
bool Handshake(int socket) {
    char version[12];
    if (!ReadAll(socket, version, sizeof version) || !WriteAll(socket, version, sizeof version)) {
        return false;
    }
    unsigned char security[4];
    if (!ReadAll(socket, security, sizeof security) || security[3] != 1) {
        return false;
    }
    const unsigned char shared = 1;
    unsigned char screen[24];
    if (!WriteAll(socket, &shared, 1) || !ReadAll(socket, screen, sizeof screen)) {
        return false;
    }
    const std::uint32_t nameLength = std::uint32_t(screen[20]) << 24 |
                                     std::uint32_t(screen[21]) << 16 |
                                     std::uint32_t(screen[22]) << 8 | screen[23];
    std::string name(nameLength, '\0');
    return ReadAll(socket, name.data(), name.size());
}

bool PressKey(int socket, std::uint32_t key) {
    for (const unsigned char down : {1, 0}) {
        const unsigned char event[8] = {4,
                                        down,
                                        0,
                                        0,
                                        static_cast<unsigned char>(key >> 24),
                                        static_cast<unsigned char>(key >> 16),
                                        static_cast<unsigned char>(key >> 8),
                                        static_cast<unsigned char>(key)};
        if (!WriteAll(socket, event, sizeof event)) {
            return false;
        }
    }
    return true;
}

// Connects to the program's VNC server once it listens; -1 when the program
// ends first.
int ConnectTo(std::uint16_t port, QProcess& program) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    while (program.state() != QProcess::NotRunning) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            return socket;
        }
        ::close(socket);
        program.waitForFinished(20);
    }
    return -1;
}

TEST(BrowseStartFailureTest, ATableThatCannotBeOpenedEndsTheProgramWithStatus1) {
    const QString vncPlugin =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqvnc.so");
    if (!QFileInfo::exists(vncPlugin)) {
        GTEST_SKIP() << "no VNC platform plugin here";
    }
    const std::optional<std::uint16_t> port = FreePort();
    ASSERT_TRUE(port);
    TempFolder folder;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("vnc:size=800x600:port=%1").arg(*port));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(folder.path()));
    // Qt's VNC platform keeps its screen to the end, which a leak check in a
    // sanitizer build would report as the program's.
    const std::string suppressions = folder.write("leaks.supp", "leak:libqvnc.so\n");
    const QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       (leakOptions.isEmpty() ? QString() : leakOptions + QLatin1Char(':')) +
                           QStringLiteral("suppressions=") + QString::fromStdString(suppressions));
    program.setProcessEnvironment(environment);
    program.start(
        QStringLiteral(TABULON_DESKTOP),
        {QStringLiteral("--browse"), QString::fromStdString(folder.path() + "/missing.dbf")});
    ASSERT_TRUE(program.waitForStarted());

    const int socket = ConnectTo(*port, program);
    ASSERT_GE(socket, 0) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(Handshake(socket));
    // The message box takes the key once it is up; until then the program
    // has no window for it. Once it ends, its server no longer listens. A
    // program that stays on after its answer is ended when the presses run
    // out.
    for (int press = 0; press < kMostPresses && !program.waitForFinished(50); ++press) {
        if (!PressKey(socket, kReturnKey)) {
            program.waitForFinished();
            break;
        }
    }
    ::close(socket);
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
        FAIL() << "the program went on after its message was answered";
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit)
        << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 1);
}

}  // namespace
}  // namespace tabulon::test
