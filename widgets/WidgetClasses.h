// Registration of the widget classes that data can name by type.
#pragma once

// Registers "group_widget"; the module's other kinds are added as they are built.
void RegisterWidgetClasses();
