// The demo's level templates for level tests: one widgetfactory element of
// data/widgets/level_templates.xml by its name.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The widgetfactory element of that name; empty when the file or the element is missing.
inline std::string DemoLevelTemplate(const std::string& name)
{
    std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/data/widgets/level_templates.xml", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    const std::size_t open = all.find("<widgetfactory type=\"WidgetFactory\" name=\"" + name + "\"");
    const std::size_t close = all.find("</widgetfactory>", open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return all.substr(open, close + std::string("</widgetfactory>").size() - open);
}
