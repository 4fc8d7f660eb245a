// Registration of the foundation's data-nameable classes; the program calls it once at start,
// before any other library's registration.
#pragma once

void RegisterFoundationClasses();
