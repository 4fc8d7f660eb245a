// A message box that shows nothing and keeps what it was asked to show, for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/IMessageBox.h"

class TDummyMessageBox : public IMessageBox {
public:
    struct TMessage {
        std::string Title;
        std::string Text;
    };

    void ShowError(const std::string& title, const std::string& text) override { m_shown.push_back({title, text}); }
    const std::vector<TMessage>& Shown() const { return m_shown; }

private:
    std::vector<TMessage> m_shown;
};
