// One kind of finding that may repeat without bound (an entry of a list file, a vertex of a game):
// the first few are warnings of their own, the rest are counted and said in one line
// ("<subject>: <n> more left unreported") when the counter ends.
#pragma once

#include <map>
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

// Findings of several kinds that may each repeat without bound (a template a screen misses, met
// again by every object it would have made): the first of each key is a warning of its own, the
// rest of that key are counted and said in one line per key ("<key>: <n> more left unreported")
// at Flush or the end.
class TWarningsByKey {
public:
    TWarningsByKey() = default;
    ~TWarningsByKey() { Flush(); }
    TWarningsByKey(const TWarningsByKey&) = delete;
    TWarningsByKey& operator=(const TWarningsByKey&) = delete;

    void Warning(const std::string& key, std::string_view text);
    // The counts said and forgotten: each key's next finding is said again.
    void Flush();

private:
    std::map<std::string, int> m_counts;
};

}  // namespace Diagnostics
