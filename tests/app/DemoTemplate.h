// The widget of one of the demo's mini-game template files (the text inside its <widgetstring>),
// read from the installed data, to load alone on the headless harness; empty when it cannot be read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string DemoTemplateWidget(const std::string& file)
{
    std::ifstream in(std::string(VELMORA_APP_FOLDER) + "/data/widgets/minigames/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const std::string open = "<widgetstring>", close = "</widgetstring>";
    const std::size_t from = all.find(open), to = all.rfind(close);
    if (from == std::string::npos || to == std::string::npos || to < from)
        return {};
    return all.substr(from + open.size(), to - from - open.size());
}
