#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

// Standard output as the commands write their listings to it: the first write
// that fails is kept with its reason, and nothing more is written after it, so
// a full disk or a closed terminal is told, never taken for a listing printed.
class StandardOutput {
public:
    // False once any write has failed.
    bool Write(std::string_view bytes);
    // Writes bytes and empties them, for output made a piece at a time.
    bool WritePiece(std::string& bytes);
    bool Put(char c);
    // Writes what is buffered; false once any write has failed.
    bool Flush();
    bool Failed() const { return m_errno != 0; }
    // "tabulon-cli: standard output: No space left on device", for standard error.
    std::string FailureMessage() const;

private:
    bool Fail();

    int m_errno = 0;
};

// The failure message when standard output, opened by the shell before the
// command ran, is the table at tablePath or one of its companion files, which
// tabulon never writes; none when it is not.
std::optional<std::string> OutputOntoTable(const std::string& tablePath);

}  // namespace tabulon
