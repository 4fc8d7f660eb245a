// The play library's registration: the play screen and the level statistics screen.
#pragma once

void RegisterPlayClasses();
