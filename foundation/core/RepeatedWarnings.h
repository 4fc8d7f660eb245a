// One kind of finding that may repeat without bound (an entry of a list file, a vertex of a game):
// the first few are warnings of their own, the rest are counted and said in one line
// ("<subject>: <n> more left unreported") when the counter ends.
#pragma once

#include <string>
#include <string_view>

namespace Diagnostics {

class TRepeatedWarnings {
public:
    explicit TRepeatedWarnings(std::string subject, int shown = 3);
    ~TRepeatedWarnings();
    TRepeatedWarnings(const TRepeatedWarnings&) = delete;
    TRepeatedWarnings& operator=(const TRepeatedWarnings&) = delete;

    void Warning(std::string_view text);
    int Count() const { return m_count; }

private:
    std::string m_subject;
    int m_shown;
    int m_count = 0;
};

}  // namespace Diagnostics
