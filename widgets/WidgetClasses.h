// Registration of the widget classes that data can name by type.
#pragma once

// Registers the widget library's type names, module by module: the tree's own kinds
// ("group_widget", "surface_widget", "linked_surface_widget", "replicator_widget"), the
// "WidgetFactory", then the resource kinds (RegisterResourceWidgetClasses), "curve_widget" and the
// transform kinds (RegisterTransformWidgetClasses).
void RegisterWidgetClasses();
