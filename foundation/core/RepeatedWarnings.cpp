/*
 * Limits repeated warnings by counting each one and passing only the first few to Report; the
 * counts left over are reported when the counter is destroyed or flushed.
 */
#include "foundation/core/RepeatedWarnings.h"

#include <utility>

#include "foundation/core/Diagnostics.h"

namespace Diagnostics {

TRepeatedWarnings::TRepeatedWarnings(std::string subject, int shown) : m_subject(std::move(subject)), m_shown(shown)
{
}

TRepeatedWarnings::~TRepeatedWarnings()
{
    if (m_count > m_shown)
        Report(TDiagLevel::Warning, m_subject + ": " + std::to_string(m_count - m_shown) + " more left unreported");
}

void TRepeatedWarnings::Warning(std::string_view text)
{
    // Suppressed warnings are counted too: with 3 shown, 5 calls leave "2 more" for the
    // destructor.
    if (m_count++ < m_shown)
        Report(TDiagLevel::Warning, text);
}

void TWarningsByKey::Warning(const std::string& key, std::string_view text)
{
    // A new key starts at 0, so its first warning passes.
    if (m_counts[key]++ == 0)
        Report(TDiagLevel::Warning, text);
}

void TWarningsByKey::Flush()
{
    for (const auto& [key, count] : m_counts)
        if (count > 1)
            Report(TDiagLevel::Warning, key + ": " + std::to_string(count - 1) + " more left unreported");
    m_counts.clear();
}

}  // namespace Diagnostics
